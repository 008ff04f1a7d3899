/*
 * Drives XtreamApi against FakePanelServer, a panel served locally, and checks what each call
 * returns or throws. apiFor builds an api from the panel's base URL, credentials, optional Limits
 * and a receive timeout. runTask runs a call to its end; failureOf captures the exception the call
 * ends with, and describe turns that exception into a class name, a message and a detail. The
 * api's trace collects XtreamResponseInfo entries with action, status, root kind, bytes and item
 * count, and several tests check which calls add one.
 */
#include "data/datasources/remote/xtream_api.h"
#include "core/errors/app_failure.h"
#include "core/network/http_client.h"
#include "data/models/xtream_mappers.h"
#include "support/coro_test.h"
#include "support/fake_panel_server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace kelv {
namespace {

using namespace std::chrono_literals;
using test::FakePanelServer;
using test::LoopbackResponse;
using test::runTask;

// receive is the second duration in HttpClientConfig. The waiting function completes at once, so
// any wait the client asks for costs no time in tests.
std::shared_ptr<HttpClient> quickClient(std::chrono::milliseconds receive = 3000ms) {
  return std::make_shared<HttpClient>(HttpClientConfig{
      2000ms, receive, [](std::chrono::milliseconds, HttpCancelToken*) -> QCoro::Task<void> { co_return; }});
}

XtreamApi apiFor(const FakePanelServer& panel, const char* user = "user", const char* password = "pass",
                 XtreamApi::Limits limits = {}, std::chrono::milliseconds receive = 3000ms) {
  return XtreamApi(XtreamUrlBuilder(panel.baseUrl().toStdString(), user, password), quickClient(receive),
                   limits);
}

// Runs the request and returns the failure it ends with.
template <class T>
std::exception_ptr failureOf(QCoro::Task<T> task) {
  try {
    runTask(std::move(task));
  } catch (...) {
    return std::current_exception();
  }
  // Null when the task finishes without throwing.
  return nullptr;
}

struct Outcome {
  std::string className;
  std::string message;
  std::string detail;
};

// An AppFailure keeps its class name, message and detail. Any other std::exception becomes "other"
// with its what() text, and a null pointer becomes "none".
Outcome describe(const std::exception_ptr& error) {
  if (!error) return {"none", "", ""};
  try {
    std::rethrow_exception(error);
  } catch (const AppFailure& failure) {
    return {failure.className().toStdString(), failure.message().toStdString(),
            failure.detail().value_or(QString()).toStdString()};
  } catch (const std::exception& e) {
    return {"other", e.what(), ""};
  }
}

TEST(XtreamApi, ReadsEveryAnswerShapeOfARealPanel) {
  FakePanelServer panel;
  XtreamApi api = apiFor(panel);
  const XtreamUrlBuilder& urls = api.urls();

  const JsonValue account = runTask(api.accountInfo());
  EXPECT_EQ(account["user_info"]["status"], "Active");
  // The account query carries only username and then password, with no action parameter.
  ASSERT_EQ(panel.lastQuery().size(), 2);
  EXPECT_EQ(panel.lastQuery()[0].first, "username");
  EXPECT_EQ(panel.lastQuery()[1].first, "password");

  EXPECT_EQ(runTask(api.liveCategories()).size(), 3u);
  std::vector<Channel> channels;
  std::vector<std::string> skips;
  // forEach passes every element; those the mapper refuses are recorded through skipReason, which
  // looks at the id and name keys.
  runTask(api.liveStreams()).forEach([&](const JsonValue& element) {
    if (auto channel = XtreamMappers::liveStream(element, "p", urls)) {
      channels.push_back(std::move(*channel));
    } else {
      skips.emplace_back(
          XtreamMappers::skipReason(element, XtreamMappers::kStreamIdKeys, XtreamMappers::kStreamNameKeys));
    }
  });
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_EQ(channels[0].catchupDays, 7);
  EXPECT_EQ(channels[1].id, "p:live:102");
  // Of the four elements, two map to channels and the others lack an id or are not objects.
  // Channel ids join the prefix, the kind and the stream id, as in "p:live:102".
  EXPECT_EQ(skips, (std::vector<std::string>{"missing_id", "not_object"}));

  const std::vector<JsonValue> movies = runTask(api.vodStreams()).toVector();
  ASSERT_EQ(movies.size(), 2u);
  // The VOD URL is built from the panel base, user, password, stream id and extension.
  EXPECT_EQ(XtreamMappers::vodStream(movies[0], "p", urls)->streamUrl,
            panel.baseUrl().toStdString() + "/movie/user/pass/201.mkv");
  EXPECT_EQ(XtreamMappers::vodStream(movies[1], "p", urls)->year, 2019);
  EXPECT_EQ(runTask(api.vodCategories()).size(), 2u);
  EXPECT_EQ(runTask(api.seriesCategories()).size(), 1u);
  const std::vector<JsonValue> series = runTask(api.seriesList()).toVector();
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(XtreamMappers::series(series[1], "p")->categoryId, "20");

  const auto [seasons, episodes] =
      XtreamMappers::seriesInfo(runTask(api.seriesInfo("1")), "p:series:1", "p", urls);
  EXPECT_EQ(seasons.size(), 2u);
  ASSERT_EQ(episodes.size(), 3u);
  EXPECT_EQ(episodes[1].title, "Episode 2");
  const auto [seasons2, episodes2] =
      XtreamMappers::seriesInfo(runTask(api.seriesInfo("2")), "p:series:2", "p", urls);
  ASSERT_EQ(seasons2.size(), 1u);
  EXPECT_EQ(seasons2[0].episodeCount, 1);
  EXPECT_EQ(episodes2.size(), 1u);

  // One entry per call: account_info, two live calls, two VOD calls, two series lists and two
  // seriesInfo calls make 9. Entry 2 is get_live_streams with its four items. Entry 3, the VOD
  // streams, arrived as a map and still yielded two movies.
  ASSERT_EQ(api.trace().size(), 9u);
  EXPECT_EQ(api.trace()[0].action, "account_info");
  EXPECT_EQ(api.trace()[2].toString(), "get_live_streams: status=200 root=list bytes=" +
                                           std::to_string(*api.trace()[2].bytes) + " items=4");
  EXPECT_EQ(api.trace()[3].root, "map");
}

TEST(XtreamApi, CredentialsWithReservedCharactersReachThePanelIntact) {
  // The panel is set up with the same credentials, so both calls succeed only if the reserved
  // characters arrive unchanged.
  FakePanelServer panel("us er", "p&ss#?/+ w%");
  XtreamApi api = apiFor(panel, "us er", "p&ss#?/+ w%");
  EXPECT_NO_THROW(runTask(api.accountInfo()));
  EXPECT_EQ(runTask(api.liveStreams()).size(), 4u);
}

TEST(XtreamApi, AccountAuthorisation) {
  struct Case {
    const char* json;
    const char* outcome;
  };
  // auth counts as granted as 1, "1" or true, and when user_info is not an object or is absent. 0,
  // "0", false, or a user_info object with no auth are refused. A list root or cut-off JSON is a
  // ParseFailure.
  const Case cases[] = {
      {R"({"user_info":{"auth":1}})", "none"},
      {R"({"user_info":{"auth":"1"}})", "none"},
      {R"({"user_info":{"auth":true}})", "none"},
      {R"({"user_info":[]})", "none"},
      {R"({"server_info":{}})", "none"},
      {R"({"user_info":{"auth":0}})", "UnauthorizedFailure"},
      {R"({"user_info":{"auth":"0"}})", "UnauthorizedFailure"},
      {R"({"user_info":{"auth":false}})", "UnauthorizedFailure"},
      {R"({"user_info":{}})", "UnauthorizedFailure"},
      {R"([])", "ParseFailure"},
      {R"({"user_info":)", "ParseFailure"},
  };
  for (const Case& c : cases) {
    FakePanelServer panel;
    panel.answerJson("", c.json);
    XtreamApi api = apiFor(panel);
    EXPECT_EQ(describe(failureOf(api.accountInfo())).className, c.outcome) << c.json;
  }
  FakePanelServer panel;
  // A wrong password ends in UnauthorizedFailure, and its detail records the auth value the panel
  // sent back.
  XtreamApi wrong = apiFor(panel, "user", "wrong");
  const Outcome outcome = describe(failureOf(wrong.accountInfo()));
  EXPECT_EQ(outcome.className, "UnauthorizedFailure");
  EXPECT_EQ(outcome.message, "Invalid or expired credentials.");
  EXPECT_EQ(outcome.detail, "auth=0");
}

TEST(XtreamApi, StatusChecks) {
  struct Case {
    int status;
    const char* className;
    const char* detail;
    std::size_t traceEntries;
  };
  // 401 and 403 mean unauthorised, 404 not found and 429 a network failure, each leaving one trace
  // entry; a 500 becomes ServerErrorFailure and leaves none.
  const Case cases[] = {
      {401, "UnauthorizedFailure", "HTTP 401", 1}, {403, "UnauthorizedFailure", "HTTP 403", 1},
      {404, "NotFoundFailure", "HTTP 404", 1},     {429, "NetworkFailure", "HTTP 429", 1},
      {500, "ServerErrorFailure", "HTTP 500", 0},
  };
  for (const Case& c : cases) {
    FakePanelServer panel;
    panel.answer("get_live_streams", LoopbackResponse::withStatus(c.status, "oops"));
    XtreamApi api = apiFor(panel);
    const Outcome outcome = describe(failureOf(api.liveStreams()));
    EXPECT_EQ(outcome.className, c.className) << c.status;
    EXPECT_EQ(outcome.detail, c.detail) << c.status;
    EXPECT_EQ(api.trace().size(), c.traceEntries) << c.status;
  }
}

TEST(XtreamApi, ListAnswersOfOtherShapes) {
  struct Case {
    const char* body;
    const char* contentType;
    std::size_t size;
    const char* detail;
    const char* root;
  };
  // The content type only sets the traced root kind: an array sent as HTML is still read, traced
  // as "string" with no item count. A map of objects yields its values; anything else fails with a
  // detail naming the action and the kind, and size stays 0.
  const Case cases[] = {
      {"{}", "application/json", 0, "", "map"},
      {R"({"user_info":{"auth":1}})", "application/json", 0, "", "map"},
      {R"({"1":{"name":"a"},"2":{"name":"b"}})", "application/json", 2, "", "map"},
      {R"([{"name":"a"},{"name":"b"}])", "text/html; charset=UTF-8", 2, "", "string"},
      {R"({"1":{"name":"a"},"x":5})", "application/json", 0,
       "expected JSON array for get_live_streams, got map", "map"},
      {"Access denied", "text/html", 0, "expected JSON array for get_live_streams, got string", "string"},
      {"[{\"name\":", "text/plain", 0, "invalid JSON for get_live_streams", "string"},
      {"", "application/json", 0, "expected JSON array for get_live_streams, got null", "null"},
  };
  for (const Case& c : cases) {
    FakePanelServer panel;
    panel.answerJson("get_live_streams", c.body, c.contentType);
    XtreamApi api = apiFor(panel);
    std::size_t size = 0;
    // The coroutine lambda captures nothing and takes the api and size as parameters, which live
    // in the coroutine frame. Captures would live in the temporary lambda object, which is gone
    // once the call has returned the task.
    const Outcome outcome = describe(failureOf([](XtreamApi& a, std::size_t& n) -> QCoro::Task<void> {
      n = (co_await a.liveStreams()).size();
    }(api, size)));
    EXPECT_EQ(outcome.detail, c.detail) << c.body;
    EXPECT_EQ(size, c.size) << c.body;
    ASSERT_EQ(api.trace().size(), 1u);
    EXPECT_EQ(api.trace()[0].root, c.root) << c.body;
    if (std::string_view(c.root) == "string") {
      EXPECT_EQ(api.trace()[0].items, std::nullopt);
    }
  }
}

TEST(XtreamApi, SeriesInfoMustBeAnObject) {
  FakePanelServer panel;
  XtreamApi api = apiFor(panel);
  // Series 999 gets an answer that is not an object, which ends in a ParseFailure with a fixed
  // message and a shape detail.
  const Outcome outcome = describe(failureOf(api.seriesInfo("999")));
  EXPECT_EQ(outcome.className, "ParseFailure");
  EXPECT_EQ(outcome.message, "The playlist or guide data could not be read.");
  EXPECT_EQ(outcome.detail, "series info: unexpected shape");
}

TEST(XtreamApi, GuideText) {
  FakePanelServer panel;
  XtreamApi api = apiFor(panel);
  // The guide comes back as raw text and adds no trace entry.
  EXPECT_EQ(runTask(api.xmltvEpg()), FakePanelServer::defaultXmltv().toStdString());
  EXPECT_TRUE(api.trace().empty());

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("guide.xml"));
  // downloadXmltvEpg writes the body to the path and returns its byte count.
  EXPECT_EQ(runTask(api.downloadXmltvEpg(path)), FakePanelServer::defaultXmltv().size());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), FakePanelServer::defaultXmltv());

  panel.answer(FakePanelServer::kXmltv, LoopbackResponse::ok({}, "application/xml"));
  // An empty 200 answer is an empty guide, not a failure.
  EXPECT_EQ(runTask(api.xmltvEpg()), "");
  panel.answer(FakePanelServer::kXmltv, LoopbackResponse::withStatus(404, "missing"));
  EXPECT_EQ(describe(failureOf(api.xmltvEpg())).className, "NotFoundFailure");
  const QString missing = dir.filePath(QStringLiteral("missing.xml"));
  EXPECT_EQ(describe(failureOf(api.downloadXmltvEpg(missing))).className, "NotFoundFailure");
  // A failed download leaves no file at the target path.
  EXPECT_FALSE(QFile::exists(missing));
}

TEST(XtreamApi, BoundsSlowAndEndlessBodies) {
  // A body that stops half-way: the client's silence limit.
  {
    FakePanelServer panel;
    LoopbackResponse stalled =
        LoopbackResponse::ok(FakePanelServer::defaultJson("get_live_streams"), "application/json");
    // Ten bytes and then silence; with a 300 ms receive limit the call ends in TimeoutFailure.
    stalled.stallAfter = 10;
    panel.answer("get_live_streams", stalled);
    XtreamApi api = apiFor(panel, "user", "pass", {}, 300ms);
    EXPECT_EQ(describe(failureOf(api.liveStreams())).className, "TimeoutFailure");
  }
  // A body announced as endless: the size bound ends it.
  {
    FakePanelServer panel;
    LoopbackResponse endless = LoopbackResponse::ok(QByteArray(256 * 1024, '['), "application/json");
    // The header announces 99999999999 bytes, and 256 KiB of '[' arrive before the stall. That
    // passes the 64 KiB maxJsonBytes, so the size bound ends the call with a ParseFailure.
    endless.headers.append(qMakePair(QByteArray("Content-Length"), QByteArray("99999999999")));
    endless.stallAfter = 256 * 1024;
    panel.answer("get_live_streams", endless);
    XtreamApi::Limits limits;
    limits.maxJsonBytes = 64 * 1024;
    XtreamApi api = apiFor(panel, "user", "pass", limits);
    const Outcome outcome = describe(failureOf(api.liveStreams()));
    EXPECT_EQ(outcome.className, "ParseFailure");
    EXPECT_NE(outcome.detail.find("panel answer larger than"), std::string::npos) << outcome.detail;
  }
  // The whole request has a deadline of its own.
  {
    FakePanelServer panel;
    LoopbackResponse slow = LoopbackResponse::ok("[]", "application/json");
    slow.stall = true;
    panel.answer("get_live_streams", slow);
    XtreamApi::Limits limits;
    limits.deadline = 200ms;
    // The 10 s receive limit would wait far longer, so the 200 ms deadline is what ends the call,
    // and the panel sees a single request.
    XtreamApi api = apiFor(panel, "user", "pass", limits, 10'000ms);
    const Outcome outcome = describe(failureOf(api.liveStreams()));
    EXPECT_EQ(outcome.className, "TimeoutFailure");
    EXPECT_EQ(panel.hits("get_live_streams"), 1);
  }
}

TEST(XtreamApi, InvalidServerFailsBeforeAnyRequest) {
  // "notaport" is not a port, so both calls throw FormatError before any request, and the trace
  // stays empty.
  XtreamApi api(XtreamUrlBuilder("http://127.0.0.1:notaport", "u", "p"), quickClient());
  EXPECT_THROW(runTask(api.accountInfo()), FormatError);
  EXPECT_THROW(runTask(api.liveStreams()), FormatError);
  EXPECT_TRUE(api.trace().empty());
}

TEST(XtreamResponseInfo, TextForm) {
  // toString gives action, status and root, then bytes and items only when they are set.
  EXPECT_EQ((XtreamResponseInfo{"get_live_streams", 200, "list", std::nullopt, 3}.toString()),
            "get_live_streams: status=200 root=list items=3");
  EXPECT_EQ((XtreamResponseInfo{"account_info", 0, "string", 12, std::nullopt}.toString()),
            "account_info: status=0 root=string bytes=12");
}

}  // namespace
}  // namespace kelv
