/*
 * Serves a fake panel over a loopback HTTP server. Both routes feed respond, which decodes the
 * query as a form, counts the hit and picks an answer in a fixed order: a test's override, an
 * authorisation failure, the built-in guide, a synthetic list, or the built-in JSON. Overrides,
 * hit counts and synthetic sizes live in hashes keyed by action name. They must be set before the
 * request they should affect, and they hold for every later one. The default bodies mix numbers
 * and text, keyed objects and lists, to exercise lenient parsing.
 */
#include "support/fake_panel_server.h"

#include <QUrl>

namespace kelv::test {

namespace {

// application/x-www-form-urlencoded, as the panel's scripting language reads it.
QList<QPair<QByteArray, QByteArray>> formDecode(const QByteArray& query) {
  QList<QPair<QByteArray, QByteArray>> out;
  for (const QByteArray& pair : query.split('&')) {
    if (pair.isEmpty()) continue;
    const qsizetype eq = pair.indexOf('=');
    QByteArray key = eq < 0 ? pair : pair.left(eq);
    QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
    // '+' becomes a space before percent-decoding, so a literal plus sent as %2B survives:
    // "q=a+b%2Bc" decodes to "a b+c". Empty pieces from "&&" or a trailing "&" are skipped. A
    // piece without '=' gives its key with an empty value.
    key.replace('+', ' ');
    value.replace('+', ' ');
    out.append({QByteArray::fromPercentEncoding(key), QByteArray::fromPercentEncoding(value)});
  }
  return out;
}

// The first match wins for a repeated key. An absent key gives an empty array, so a request
// without an action is treated as the account request.
QByteArray valueOf(const QList<QPair<QByteArray, QByteArray>>& query, const QByteArray& key) {
  for (const auto& [k, v] : query) {
    if (k == key) return v;
  }
  return {};
}

LoopbackResponse json(QByteArray body) { return LoopbackResponse::ok(std::move(body), "application/json"); }

}  // namespace

FakePanelServer::FakePanelServer(QByteArray username, QByteArray password)
    : username_(std::move(username)), password_(std::move(password)) {
  // Both scripts share respond; the flag says whether the action is the fixed kXmltv name or comes
  // from the query.
  http_.routeHandler("/player_api.php", [this](const LoopbackRequest& r) { return respond(r, false); });
  http_.routeHandler("/xmltv.php", [this](const LoopbackRequest& r) { return respond(r, true); });
}

QString FakePanelServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(http_.port()); }

// A later answer for the same action replaces the earlier one, since insert on a QHash overwrites.
void FakePanelServer::answer(const QByteArray& action, LoopbackResponse response) {
  overrides_.insert(action, std::move(response));
}

void FakePanelServer::answerJson(const QByteArray& action, QByteArray body, QByteArray contentType) {
  answer(action, LoopbackResponse::ok(std::move(body), std::move(contentType)));
}

// Category lists are fixed at 20 entries to match the category ids 1 to 20 that syntheticList
// assigns to items.
void FakePanelServer::useSyntheticCatalogue(std::size_t live, std::size_t movies, std::size_t series) {
  synthetic_.insert("get_live_streams", live);
  synthetic_.insert("get_vod_streams", movies);
  synthetic_.insert("get_series", series);
  synthetic_.insert("get_live_categories", 20);
  synthetic_.insert("get_vod_categories", 20);
  synthetic_.insert("get_series_categories", 20);
}

LoopbackResponse FakePanelServer::respond(const LoopbackRequest& request, bool guide) {
  lastQuery_ = formDecode(request.query);
  const QByteArray action = guide ? QByteArray(kXmltv) : valueOf(lastQuery_, "action");
  // Counted before the override and credential checks, so rejected and overridden requests show up
  // in hits too.
  hits_[action] += 1;
  // An override is returned without checking credentials.
  if (const auto it = overrides_.constFind(action); it != overrides_.constEnd()) return it.value();
  const bool authorised =
      valueOf(lastQuery_, "username") == username_ && valueOf(lastQuery_, "password") == password_;
  // Bad credentials get the auth 0 body even on xmltv.php.
  if (!authorised) return json(R"({"user_info":{"auth":0}})");
  if (guide) return LoopbackResponse::ok(defaultXmltv(), "application/xml");
  if (const auto it = synthetic_.constFind(action); it != synthetic_.constEnd()) {
    return json(syntheticList(action, it.value()));
  }
  // series_id is read from the query for every action, but only get_series_info uses it.
  return json(defaultJson(action, valueOf(lastQuery_, "series_id")));
}

QByteArray FakePanelServer::defaultJson(const QByteArray& action, const QByteArray& seriesId) {
  // The empty action is the account request, made with credentials alone.
  if (action.isEmpty()) {
    return R"({"user_info":{"username":"user","password":"pass","message":"","auth":1,"status":"Active",)"
           R"("exp_date":"1767225600","is_trial":"0","active_cons":"0","created_at":"1600000000",)"
           R"("max_connections":"1","allowed_output_formats":["m3u8","ts"]},)"
           R"("server_info":{"url":"127.0.0.1","port":"80","https_port":"443","server_protocol":"http",)"
           R"("timezone":"UTC","timestamp_now":1700000000,"time_now":"2023-11-14 22:13:20"}})";
  }
  // The third category lacks a name, and the second gives its id as a number.
  if (action == "get_live_categories") {
    return R"([{"category_id":"1","category_name":"News","parent_id":0},)"
           R"({"category_id":2,"category_name":"Sport","parent_id":0},{"category_id":"3"}])";
  }
  if (action == "get_live_streams") {
    // Two usable streams, one without an id, one that is not an object.
    return R"([{"num":1,"name":"News One","stream_type":"live","stream_id":101,)"
           R"("stream_icon":"http://img.test/1.png","epg_channel_id":"news1.test","added":"1700000000",)"
           R"("category_id":"1","custom_sid":"","tv_archive":1,"direct_source":"","tv_archive_duration":"7"},)"
           R"({"num":"2","name":"Sport Two","stream_type":"live","stream_id":"102","stream_icon":"",)"
           R"("epg_channel_id":null,"added":"N/A","category_id":2,"tv_archive":"0","tv_archive_duration":0},)"
           R"({"num":3,"name":"No Id","stream_id":"N/A"},"junk"])";
  }
  if (action == "get_vod_categories") {
    return R"({"10":{"category_id":"10","category_name":"Action","parent_id":0},)"
           R"("11":{"category_id":"11","category_name":"Drama","parent_id":0}})";
  }
  if (action == "get_vod_streams") {
    return R"({"201":{"num":1,"name":"Film One","stream_type":"movie","stream_id":"201",)"
           R"("stream_icon":"http://img.test/f1.jpg","rating":"N/A","rating_5based":0,"added":"1700000000",)"
           R"("category_id":"10","container_extension":"mkv","custom_sid":null,"direct_source":""},)"
           R"("202":{"num":2,"name":"Film Two","stream_id":202,"rating":7.5,"added":1700000100,)"
           R"("category_id":11,"releaseDate":"2019-05-01"}})";
  }
  if (action == "get_series_categories") {
    return R"([{"category_id":"20","category_name":"Drama","parent_id":0}])";
  }
  if (action == "get_series") {
    return R"([{"num":1,"name":"Show One","series_id":1,"cover":"http://img.test/s1.jpg","plot":"P",)"
           R"("cast":"A, B","director":"D","genre":"Drama","releaseDate":"2011-04-17","last_modified":"1700000000",)"
           R"("rating":"8.5","rating_5based":4.3,"backdrop_path":["http://img.test/b1.jpg"],)"
           R"("youtube_trailer":"","episode_run_time":"55","category_id":"20"},)"
           R"({"num":"2","title":"Show Two","series_id":"2","cover":"","rating":"N/A","backdrop_path":[],)"
           R"("category_ids":[20],"last_modified":"N/A","release_date":"2020"}])";
  }
  if (action == "get_series_info") {
    if (seriesId == "1") {
      return R"({"seasons":[],"info":{"name":"Show One"},"episodes":{)"
             R"("1":[{"id":"1001","episode_num":1,"title":"Pilot","container_extension":"mkv",)"
             R"("info":{"duration_secs":3300,"plot":"First"},"added":"1700000000","season":1,"direct_source":""},)"
             R"({"id":"1002","episode_num":"2","title":"","container_extension":"mp4","info":[],"season":"1"}],)"
             R"("2":[{"id":"2001","episode_num":1,"title":"Return","season":2,"info":{"movie_image":"http://img.test/e.jpg"}}]}})";
    }
    if (seriesId == "2") {
      return R"({"seasons":[{"season_number":1,"name":"Season One","episode_count":"10","cover":"c"}],"info":[],)"
             R"("episodes":[[{"id":3001,"episode_num":1,"info":{"season":"1"}}]]})";
    }
    // Series ids other than 1 and 2 get an empty list.
    return "[]";
  }
  return "[]";
}

QByteArray FakePanelServer::defaultXmltv() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n"
         "<channel id=\"news1.test\"><display-name>News One</display-name></channel>\n"
         "<programme start=\"20240307210000 +0000\" stop=\"20240307220000 +0000\" channel=\"news1.test\">"
         "<title>Evening News</title><desc>Headlines</desc></programme>\n"
         "<programme start=\"20240307220000 +0000\" stop=\"20240307230000 +0000\" channel=\"news1.test\">"
         "<title>Late News</title></programme>\n</tv>\n";
}

QByteArray FakePanelServer::syntheticList(const QByteArray& action, std::size_t count) {
  QByteArray out = "[";
  // About 420 bytes per item are reserved up front, so large catalogues do not grow the buffer
  // repeatedly.
  out.reserve(static_cast<qsizetype>(count) * 420 + 2);
  for (std::size_t i = 1; i <= count; ++i) {
    if (i > 1) out += ',';
    const QByteArray n = QByteArray::number(static_cast<qulonglong>(i));
    // Category ids cycle from 1 to 20: i = 5 gives 6, i = 19 gives 20, and i = 20 wraps to 1.
    const QByteArray category = QByteArray::number(static_cast<qulonglong>(i % 20 + 1));
    if (action.endsWith("_categories")) {
      out += R"({"category_id":")" + n + R"(","category_name":"Category )" + n + R"(","parent_id":0})";
    } else if (action == "get_live_streams") {
      // Every fifth channel has tv_archive 1 and tv_archive_duration "3"; the others have 0 and
      // "0".
      out += R"({"num":)" + n + R"(,"name":"Channel )" + n + R"( HD","stream_type":"live","stream_id":)" + n +
             R"(,"stream_icon":"http://img.test/logos/)" + n + R"(.png","epg_channel_id":"ch)" + n +
             R"(.test","added":"1700000000","category_id":")" + category +
             R"(","custom_sid":"","tv_archive":)" + QByteArray(i % 5 == 0 ? "1" : "0") +
             R"(,"direct_source":"","tv_archive_duration":")" + QByteArray(i % 5 == 0 ? "3" : "0") + R"("})";
    } else if (action == "get_vod_streams") {
      // The rating text is "6." followed by the category id, so item 5 gets "6.6" and item 19 gets
      // "6.20".
      out += R"({"num":)" + n + R"(,"name":"Movie )" + n +
             R"j( (2019)","stream_type":"movie","stream_id":")j" + n +
             R"(","stream_icon":"http://img.test/posters/)" + n + R"(.jpg","rating":"6.)" + category +
             R"(","added":"1700000000","category_id":")" + category +
             R"(","container_extension":"mkv","custom_sid":null,"direct_source":""})";
    } else {
      // Actions other than the categories, live and VOD ones fall through to series objects, which
      // is how get_series is served.
      out += R"({"num":)" + n + R"(,"name":"Series )" + n + R"(","series_id":)" + n +
             R"(,"cover":"http://img.test/covers/)" + n +
             R"(.jpg","plot":"A plot that runs for a sentence or two.","cast":"A, B","director":"D",)"
             R"("genre":"Drama","releaseDate":"2015-01-01","last_modified":"1700000000","rating":"7",)"
             R"("backdrop_path":["http://img.test/backdrops/)" +
             n +
             R"(.jpg"],"youtube_trailer":"",)"
             R"("episode_run_time":"45","category_id":")" +
             category + R"("})";
    }
  }
  // A count of zero yields "[]".
  out += "]";
  return out;
}

}  // namespace kelv::test
