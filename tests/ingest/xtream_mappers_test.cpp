/*
 * Checks the tolerant JSON readers and the mappers that turn Xtream panel records into channels,
 * movies, series, seasons and episodes. JsonCoercion's asInt, asString, asDouble and asUnixTime
 * accept numbers or trimmed numeric strings, and yield nullopt for anything they cannot use. The
 * XtreamMappers tests pass whole records with the same loose values. Mapped ids are prefixed with
 * the provider id given, and stream URLs are expected as kUrls builds them. skipReason names why a
 * record would be dropped, and seriesInfo accepts episodes grouped either by season key or as a
 * list of lists.
 */
#include "data/models/xtream_mappers.h"
#include "data/datasources/remote/xtream_url_builder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace kelv {
namespace {

// Parses a literal, so each expectation shows the exact JSON the coercion or mapper receives.
JsonValue json(const char* text) { return JsonValue::parse(text); }

const XtreamUrlBuilder kUrls("http://host.test", "user", "pass");

TEST(JsonCoercion, TolerantReads) {
  using C = JsonCoercion;
  EXPECT_EQ(C::asInt(json("12")), 12);
  // Surrounding spaces are trimmed and leading zeros ignored, so " 0012 " reads as decimal 12.
  EXPECT_EQ(C::asInt(json(R"(" 0012 ")")), 12);
  // A 0x prefix is read as hexadecimal: 0x1F gives 31.
  EXPECT_EQ(C::asInt(json(R"("0x1F")")), 31);
  // Fractions are truncated toward zero, as -12.9 giving -12 shows.
  EXPECT_EQ(C::asInt(json("12.9")), 12);
  EXPECT_EQ(C::asInt(json("-12.9")), -12);
  // Values beyond the integer range, whether huge doubles or oversized integer literals, give
  // nullopt rather than a wrapped or clamped number.
  EXPECT_EQ(C::asInt(json("1e300")), std::nullopt);
  EXPECT_EQ(C::asInt(json("18446744073709551615")), std::nullopt);
  EXPECT_EQ(C::asInt(json(R"("N/A")")), std::nullopt);
  // Booleans and null are not integers here, although asString below turns false into text.
  EXPECT_EQ(C::asInt(json("true")), std::nullopt);
  EXPECT_EQ(C::asInt(json("null")), std::nullopt);

  // Strings are trimmed, and one made only of spaces counts as absent.
  EXPECT_EQ(C::asString(json(R"("  x  ")")), "x");
  EXPECT_EQ(C::asString(json(R"("   ")")), std::nullopt);
  EXPECT_EQ(C::asString(json("42")), "42");
  // Numbers are rendered back as text: 5.0 keeps its decimal point, and very large or small values
  // take exponent form such as 1e+21 and 1e-7.
  EXPECT_EQ(C::asString(json("5.0")), "5.0");
  EXPECT_EQ(C::asString(json("7.25")), "7.25");
  EXPECT_EQ(C::asString(json("1e21")), "1e+21");
  EXPECT_EQ(C::asString(json("0.0000001")), "1e-7");
  EXPECT_EQ(C::asString(json("false")), "false");
  EXPECT_EQ(C::asString(json("null")), std::nullopt);

  EXPECT_EQ(C::asDouble(json(R"(" 7.5 ")")), 7.5);
  EXPECT_EQ(C::asDouble(json("8")), 8.0);
  // Strings that overflow or spell NaN or infinity are rejected, so any double returned is finite.
  EXPECT_EQ(C::asDouble(json(R"("1e999")")), std::nullopt);
  EXPECT_EQ(C::asDouble(json(R"("NaN")")), std::nullopt);
  EXPECT_EQ(C::asDouble(json(R"("Infinity")")), std::nullopt);
  EXPECT_EQ(C::asDouble(json(R"("N/A")")), std::nullopt);
}

TEST(JsonCoercion, UnixTimesOutOfRangeAreAbsent) {
  using C = JsonCoercion;
  // Seconds since the epoch, given here as a string.
  EXPECT_EQ(C::asUnixTime(json(R"("1700000000")")), UtcTime(std::chrono::seconds(1700000000)));
  // Zero, negatives, text, oversized integers, exponent doubles and non-scalars all give nullopt.
  for (const char* text :
       {"0", R"("-5")", R"("soon")", "9223372036854775807", "253402300800", "1e30", "[]"}) {
    EXPECT_EQ(C::asUnixTime(json(text)), std::nullopt) << text;
  }
  // 253402300799 is the last second accepted; one more, in the list above, is absent.
  EXPECT_TRUE(C::asUnixTime(json("253402300799")).has_value());
}

TEST(XtreamMappers, Categories) {
  // Either key pair works, category_id/category_name or id/title, and a numeric id comes back as
  // the string "7".
  EXPECT_EQ(XtreamMappers::category(json(R"({"category_id":"3","category_name":"News"})"))->name, "News");
  EXPECT_EQ(XtreamMappers::category(json(R"({"id":7,"title":"Kids"})"))->id, "7");
  // A category without a name maps to nothing, and so does a record that is not an object.
  EXPECT_FALSE(XtreamMappers::category(json(R"({"category_id":"3"})")).has_value());
  EXPECT_FALSE(XtreamMappers::category(json(R"("News")")).has_value());
}

TEST(XtreamMappers, LiveStreams) {
  // stream_id "0012" becomes 12 in both the id p1:live:12 and the URL. The numeric name 42 becomes
  // text, an empty icon gives no logo, and num "N/A" gives no channel number.
  const auto ch = XtreamMappers::liveStream(
      json(
          R"({"stream_id":"0012","name":42,"tv_archive":"1","tv_archive_duration":0,"epg_channel_id":"one.uk",
               "stream_icon":"","category_id":5,"num":"N/A","direct_source":""})"),
      "p1", kUrls);
  ASSERT_TRUE(ch.has_value());
  EXPECT_EQ(ch->id, "p1:live:12");
  EXPECT_EQ(ch->name, "42");
  // Archive on with duration 0 still yields one catch-up day.
  EXPECT_EQ(ch->catchupDays, 1);
  EXPECT_EQ(ch->streamUrl, "http://host.test/live/user/pass/12.ts");
  EXPECT_EQ(ch->tvgId, "one.uk");
  EXPECT_EQ(ch->logoUrl, std::nullopt);
  EXPECT_EQ(ch->categoryId, "5");
  EXPECT_EQ(ch->channelNumber, std::nullopt);

  struct Case {
    const char* json;
    std::int64_t catchupDays;
    const char* url;
  };
  // Archive off gives 0 days whatever the duration. With archive on, the string "5" gives 5 and an
  // unreadable, overflowing duration falls back to 1. An rtmp direct_source is ignored, while a
  // trimmed http one replaces the built URL.
  const Case cases[] = {
      {R"({"stream_id":12.9,"name":"A","tv_archive":0,"tv_archive_duration":7})", 0,
       "http://host.test/live/user/pass/12.ts"},
      {R"({"stream_id":1,"name":"A","tv_archive":1,"tv_archive_duration":"5","direct_source":"rtmp://x/y"})",
       5, "http://host.test/live/user/pass/1.ts"},
      {R"({"stream_id":1,"name":"A","direct_source":" http://cdn.test/a.m3u8 "})", 0,
       "http://cdn.test/a.m3u8"},
      {R"({"stream_id":1,"name":"A","tv_archive":1,"tv_archive_duration":99999999999999999999})", 1,
       "http://host.test/live/user/pass/1.ts"},
  };
  for (const Case& c : cases) {
    const auto mapped = XtreamMappers::liveStream(json(c.json), "p1", kUrls);
    ASSERT_TRUE(mapped.has_value()) << c.json;
    EXPECT_EQ(mapped->catchupDays, c.catchupDays) << c.json;
    EXPECT_EQ(mapped->streamUrl, c.url) << c.json;
  }
}

TEST(XtreamMappers, Movies) {
  // Without container_extension the URL ends in .mp4. The year 2019 is taken from releaseDate, and
  // the rating from the string "7.5".
  const auto movie = XtreamMappers::vodStream(
      json(R"({"stream_id":5,"name":"Film","releaseDate":"2019-05-01","rating":"7.5","added":"1700000000",
               "genre":"Drama"})"),
      "p1", kUrls);
  ASSERT_TRUE(movie.has_value());
  EXPECT_EQ(movie->id, "p1:vod:5");
  EXPECT_EQ(movie->streamUrl, "http://host.test/movie/user/pass/5.mp4");
  EXPECT_EQ(movie->containerExtension, "mp4");
  EXPECT_EQ(movie->year, 2019);
  EXPECT_EQ(movie->rating, 7.5);
  EXPECT_EQ(movie->addedAt, UtcTime(std::chrono::seconds(1700000000)));
  EXPECT_EQ(movie->genres, "Drama");

  // year "N/A" and a two-character releaseDate leave the year absent, and added 1e30 is out of
  // range, so addedAt is absent too.
  const auto other = XtreamMappers::vodStream(
      json(
          R"({"stream_id":6,"name":"B","container_extension":"mkv","year":"N/A","releaseDate":"19","added":1e30})"),
      "p1", kUrls);
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ(other->streamUrl, "http://host.test/movie/user/pass/6.mkv");
  EXPECT_EQ(other->year, std::nullopt);
  EXPECT_EQ(other->addedAt, std::nullopt);
}

TEST(XtreamMappers, Series) {
  // num serves as the series id. The first entry of the backdrop_path list and of category_ids is
  // kept, and stream_icon becomes the poster.
  const auto s = XtreamMappers::series(
      json(
          R"({"num":3,"title":"Show","backdrop_path":["http://a/1.jpg","http://a/2.jpg"],"category_ids":[9,4],
               "stream_icon":"http://a/icon.png","release_date":"2011-01-01","last_modified":"0","added":"1700000000",
               "episode_run_time":"45","youtube_trailer":"abc"})"),
      "p1");
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->id, "p1:series:3");
  EXPECT_EQ(s->backdropUrl, "http://a/1.jpg");
  EXPECT_EQ(s->categoryId, "9");
  EXPECT_EQ(s->posterUrl, "http://a/icon.png");
  EXPECT_EQ(s->year, 2011);
  EXPECT_EQ(s->addedAt, UtcTime(std::chrono::seconds(1700000000)));
  EXPECT_EQ(s->episodeRunTime, 45);
  EXPECT_EQ(s->trailerId, "abc");

  // An empty backdrop list gives no backdrop, and cover serves as the poster. A plain string
  // backdrop is trimmed, as u shows.
  const auto t =
      XtreamMappers::series(json(R"({"series_id":"8","name":"X","backdrop_path":[],"cover":"c"})"), "p1");
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->backdropUrl, std::nullopt);
  EXPECT_EQ(t->posterUrl, "c");
  const auto u =
      XtreamMappers::series(json(R"({"series_id":"8","name":"X","backdrop_path":" http://b "})"), "p1");
  EXPECT_EQ(u->backdropUrl, "http://b");
}

TEST(XtreamMappers, SkipReasons) {
  using M = XtreamMappers;
  // A string or boolean stream_id counts as a missing id, and a blank name as a missing name.
  EXPECT_EQ(M::skipReason(json(R"("text")"), M::kStreamIdKeys, M::kStreamNameKeys), "not_object");
  EXPECT_EQ(M::skipReason(json(R"({"stream_id":"x","name":"A"})"), M::kStreamIdKeys, M::kStreamNameKeys),
            "missing_id");
  EXPECT_EQ(M::skipReason(json(R"({"stream_id":true,"name":"A"})"), M::kStreamIdKeys, M::kStreamNameKeys),
            "missing_id");
  EXPECT_EQ(M::skipReason(json(R"({"stream_id":1,"name":"  "})"), M::kStreamIdKeys, M::kStreamNameKeys),
            "missing_name");
  // This record has an id and a name under the series keys, so no specific reason applies and the
  // answer is unknown.
  EXPECT_EQ(M::skipReason(json(R"({"num":1,"title":"T"})"), M::kSeriesIdKeys, M::kSeriesNameKeys), "unknown");
}

TEST(XtreamMappers, SeriesInfoFromObjectOfLists) {
  // The non-list "bad" group is dropped. Seasons are derived from the episodes found and sorted by
  // number, and episodes come out ordered by season, then by episode number.
  const auto [seasons, episodes] = XtreamMappers::seriesInfo(json(R"({"seasons":[],"episodes":{
        "2":[{"id":"30","episode_num":1,"season":2,"title":"Two-One","container_extension":"mkv"}],
        "1":[{"id":"11","episode_num":"2","season":"1","info":{"movie_image":"i.jpg","duration_secs":"1500","plot":"P"}},
             {"id":"10","episode_num":1,"season":"x","info":{"season":1}}],
        "bad":{"id":"99","episode_num":1}}})"),
                                                             "p1:series:7", "p1", kUrls);
  ASSERT_EQ(seasons.size(), 2u);
  EXPECT_EQ(seasons[0].number, 1);
  EXPECT_EQ(seasons[0].name, "Season 1");
  EXPECT_EQ(seasons[0].episodeCount, 2);
  EXPECT_EQ(seasons[1].episodeCount, 1);
  ASSERT_EQ(episodes.size(), 3u);
  EXPECT_EQ(episodes[0].id, "p1:episode:10");
  // With no title, an episode is named after its number. Its season came from info.season because
  // "x" is unreadable.
  EXPECT_EQ(episodes[0].title, "Episode 1");
  EXPECT_EQ(episodes[0].streamUrl, "http://host.test/series/user/pass/10.mp4");
  EXPECT_EQ(episodes[1].thumbnailUrl, "i.jpg");
  EXPECT_EQ(episodes[1].durationSeconds, 1500);
  EXPECT_EQ(episodes[1].plot, "P");
  EXPECT_EQ(episodes[2].streamUrl, "http://host.test/series/user/pass/30.mkv");
  EXPECT_EQ(episodes[2].seriesId, "p1:series:7");
  EXPECT_EQ(episodes[2].seasonNumber, 2);
}

TEST(XtreamMappers, SeriesInfoFromListOfListsKeepsPanelSeasons) {
  // Season 1 appears twice, and the later entry's name and cover_big win. A season with no number
  // is dropped. Season 1, with one episode, reports 1, while season 3, with none, keeps the
  // panel's 8. The "N/A" episode and the "junk" group are dropped.
  const auto [seasons, episodes] = XtreamMappers::seriesInfo(
      json(R"({"info":[],"seasons":[{"season_number":3,"name":"Three","episode_count":8,"cover":"c3"},
               {"season_number":1,"name":"Old","episode_count":5},{"season_number":1,"name":"One","cover_big":"b1"},
               {"name":"no number"}],
               "episodes":[[{"id":"1","episode_num":1,"season":1}],[{"id":"2","episode_num":"N/A"}],"junk"]})"),
      "p1:series:7", "p1", kUrls);
  ASSERT_EQ(seasons.size(), 2u);
  EXPECT_EQ(seasons[0].name, "One");
  EXPECT_EQ(seasons[0].posterUrl, "b1");
  EXPECT_EQ(seasons[0].episodeCount, 1);
  EXPECT_EQ(seasons[1].number, 3);
  EXPECT_EQ(seasons[1].episodeCount, 8);
  EXPECT_EQ(seasons[1].posterUrl, "c3");
  ASSERT_EQ(episodes.size(), 1u);

  // With an empty episode list and no seasons key, both results are empty.
  const auto [noSeasons, noEpisodes] = XtreamMappers::seriesInfo(json(R"({"episodes":[]})"), "s", "p", kUrls);
  EXPECT_TRUE(noSeasons.empty());
  EXPECT_TRUE(noEpisodes.empty());
}

}  // namespace
}  // namespace kelv
