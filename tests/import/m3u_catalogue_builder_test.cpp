/*
 * Tests for the M3U catalogue builder, which turns parsed playlist entries into categories,
 * channels, movies, series, seasons and episodes. The static classify and isVodGroup checks are
 * tested directly on single entries. The other tests feed entries through add() and then finish(),
 * and a sink callback gathers every batch the builder hands over. Each test then checks the ids,
 * normalised names and parsed numbers the builder derived, how folded categories are ordered, and
 * the builder's own counters.
 */
#include "data/services/m3u_catalogue_builder.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kelv {
namespace {

// Builds an entry from title, URL, attributes and headers; attributes and headers default to
// empty, so a bare title and URL give an entry with no group-title.
M3uEntry entry(std::string title, std::string url, M3uEntry::Pairs attributes = {},
               M3uEntry::Pairs headers = {}) {
  return M3uEntry{std::move(title), std::move(url), std::move(attributes), std::move(headers)};
}

// Everything the builder emitted, joined into one batch.
struct Collected {
  CatalogueBatch all;
  // Appends each list of the incoming batch behind what earlier batches gave, so later assertions
  // can index rows in emission order across all batches.
  void add(CatalogueBatch&& b) {
    // A generic lambda, so one helper serves every list type of the batch.
    auto append = [](auto& to, auto& from) { to.insert(to.end(), from.begin(), from.end()); };
    append(all.categories, b.categories);
    append(all.channels, b.channels);
    append(all.movies, b.movies);
    append(all.series, b.series);
    append(all.seasons, b.seasons);
    append(all.episodes, b.episodes);
    // Counts calls to the sink, so a test can check that the builder handed over more than one
    // batch.
    ++batches;
  }
  int batches = 0;
};

// A fixed timestamp given to every builder here; no assertion reads it back.
const UtcTime kNow{std::chrono::milliseconds(1'700'000'000'000)};

// One row of the classify table: the entry's title, URL, optional group and the kind classify must
// return.
struct ClassifyCase {
  const char* title;
  const char* url;
  const char* group;  // nullptr: no group-title
  M3uEntryKind expected;
};

// The rows are ordered by the rule that should decide them: an episode URL beats a movie group,
// then an episode group, then SxxEyy in the title, then a VOD group, then a video extension or
// movie path, and only then live.
TEST(M3uCatalogueBuilderTest, ClassifiesByTheFirstRuleThatHolds) {
  // "Moviestar" stays live because a VOD group needs a whole word. "1x02" numbering does not mark
  // an episode. ".MP4" counts despite its case, and ".mkv" counts even with a query string after
  // it.
  const ClassifyCase cases[] = {
      {"Anything", "http://h/series/u/p/1.mkv", "Movies", M3uEntryKind::episode},
      {"Plain title", "http://h/live/1.ts", "TV Shows", M3uEntryKind::episode},
      {"Show S01E02", "http://h/live/1.ts", "News", M3uEntryKind::episode},
      {"Some Film", "http://h/live/1.ts", "VOD | Action", M3uEntryKind::movie},
      {"Some Film", "http://h/live/1.ts", "Filme", M3uEntryKind::movie},
      {"Some Film", "http://h/stream/1.MP4", "News", M3uEntryKind::movie},
      {"Some Film", "http://h/Movie/x/1", "News", M3uEntryKind::movie},
      {"Some Film", "http://h/a.mkv?x=1", nullptr, M3uEntryKind::movie},
      {"Channel", "http://h/live/1.ts", nullptr, M3uEntryKind::live},
      {"Channel", "http://h/live/1.ts", "Moviestar", M3uEntryKind::live},
      {"Show 1x02", "http://h/live/1.ts", "News", M3uEntryKind::live},
  };
  for (const auto& c : cases) {
    M3uEntry::Pairs attributes;
    if (c.group) attributes.emplace_back("group-title", c.group);
    const auto e = entry(c.title, c.url, attributes);
    // Without a group-title the builder is given "Uncategorized" as the group name, the same
    // fallback the later tests expect.
    const std::string groupName = c.group ? c.group : "Uncategorized";
    // Printing title and URL on failure shows which row of the table went wrong.
    EXPECT_EQ(M3uCatalogueBuilder::classify(e, groupName), c.expected) << c.title << " " << c.url;
  }
}

// The match ignores case ("Top MOVIES") but must cover a whole word, so "Filmes" does not count as
// "Filme".
TEST(M3uCatalogueBuilderTest, VodGroupNeedsWholeAsciiWords) {
  EXPECT_TRUE(M3uCatalogueBuilder::isVodGroup("Top MOVIES"));
  // The literal is split because a hex escape keeps taking hex digits, and "\xA9f" would swallow
  // the letter f of "film".
  EXPECT_TRUE(
      M3uCatalogueBuilder::isVodGroup("\xC3\xA9"
                                      "film"));  // a non-ASCII letter is a word boundary
  EXPECT_FALSE(M3uCatalogueBuilder::isVodGroup("Filmes"));
  EXPECT_FALSE(M3uCatalogueBuilder::isVodGroup("Uncategorized"));
}

TEST(M3uCatalogueBuilderTest, WritesLiveChannelFieldsFromAttributesAndHeaders) {
  Collected out;
  // Default batch settings; the sink only gathers what it is handed.
  M3uCatalogueBuilder builder("p", kNow, [&](CatalogueBatch&& b) { out.add(std::move(b)); });
  // Surrounding spaces are trimmed from tvg-id and tvg-chno ("+7" reads as 7). An empty logo
  // becomes no logo. An unreadable timeshift "x" reads as 0.
  builder.add(entry("News One", "http://h/live/1.ts",
                    {{"tvg-id", " news.one "},
                     {"tvg-logo", ""},
                     {"group-title", "News"},
                     {"tvg-chno", " +7 "},
                     {"timeshift", "x"},
                     {"catchup-days", "3"},
                     {"user-agent", "Attr"}},
                    {{"user-agent", " "}, {"referrer", "http://r/"}}));
  // Everything is read after finish(), so the checks do not depend on when batches reach the sink.
  builder.finish();

  ASSERT_EQ(out.all.channels.size(), 1u);
  const Channel& c = out.all.channels[0].value;
  // The id is the playlist id, "m3u" and the 1-based number of the channel.
  EXPECT_EQ(c.id, "p:m3u:1");
  EXPECT_EQ(out.all.channels[0].norm, "news one");
  EXPECT_EQ(c.tvgId, "news.one");
  EXPECT_EQ(c.logoUrl, std::nullopt);
  // The category id is "g:" plus the group name in lower case.
  EXPECT_EQ(c.categoryId, "g:news");
  EXPECT_EQ(c.categoryName, "News");
  EXPECT_EQ(c.channelNumber, 7);
  EXPECT_EQ(c.timeshiftHours, 0);
  EXPECT_EQ(c.catchupDays, 3);
  // The header wins even when blank; then it is written as NULL.
  EXPECT_EQ(c.userAgent, std::nullopt);
  EXPECT_EQ(c.referrer, "http://r/");
}

TEST(M3uCatalogueBuilderTest, GroupsEpisodesIntoSeriesAndSeasons) {
  Collected out;
  // The extra argument 2 makes five entries come out in more than one batch, as the batch count
  // check below expects.
  M3uCatalogueBuilder builder(
      "p", kNow, [&](CatalogueBatch&& b) { out.add(std::move(b)); }, 2);
  // "S01E02" gives season 1, episode 2 and series key "show". The rest of the title, "Pilot",
  // becomes the episode title, and ".MKV" gives the lower-case extension "mkv". This first entry
  // also fixes the series' category and poster.
  builder.add(entry("Show S01E02 Pilot", "http://h/s/1.MKV", {{"group-title", "Drama"}, {"tvg-logo", "L"}}));
  builder.add(entry("Channel", "http://h/live/1.ts"));
  // Series are joined by the lower-cased name before the numbering, so this joins "show" despite
  // its other group. With nothing after "s02e01", the episode keeps the whole entry title.
  builder.add(entry("show s02e01", "http://h/s/2.mp4", {{"group-title", "Other"}}));
  // A title with no numbering in an episode group forms its own series. Each such entry is season
  // 1 with the next running number: here 1, then 2.
  builder.add(entry("Lonely", "http://h/s/3", {{"group-title", "TV Shows"}}));
  builder.add(entry("Lonely", "http://h/s/4", {{"group-title", "TV Shows"}}));
  builder.finish();

  EXPECT_GT(out.batches, 1);
  ASSERT_EQ(out.all.series.size(), 2u);
  EXPECT_EQ(out.all.series[0].value.id, "p:m3u-series:show");
  EXPECT_EQ(out.all.series[0].value.categoryId, "g:drama");  // the first entry's category
  EXPECT_EQ(out.all.series[0].value.posterUrl, "L");
  EXPECT_EQ(out.all.series[1].value.id, "p:m3u-series:lonely");

  ASSERT_EQ(out.all.episodes.size(), 4u);
  const Episode& first = out.all.episodes[0].value;
  EXPECT_EQ(first.id, "p:m3u-episode:1");
  EXPECT_EQ(first.seasonNumber, 1);
  EXPECT_EQ(first.episodeNumber, 2);
  EXPECT_EQ(first.title, "Pilot");
  EXPECT_EQ(first.containerExtension, "mkv");
  EXPECT_EQ(out.all.episodes[1].value.seasonNumber, 2);
  EXPECT_EQ(out.all.episodes[1].value.title, "show s02e01");
  // Without numbering: season 1 and a running episode number per series.
  EXPECT_EQ(out.all.episodes[2].value.episodeNumber, 1);
  EXPECT_EQ(out.all.episodes[3].value.episodeNumber, 2);
  // Episode ids count episodes, not entries: the second "Lonely" is the fifth entry but the fourth
  // episode.
  EXPECT_EQ(out.all.episodes[3].value.id, "p:m3u-episode:4");
  // A URL with no extension leaves containerExtension empty.
  EXPECT_EQ(out.all.episodes[2].value.containerExtension, std::nullopt);

  // Three seasons, because series "show" has seasons 1 and 2 with one episode each, and "lonely"
  // has season 1 with two.
  ASSERT_EQ(out.all.seasons.size(), 3u);
  EXPECT_EQ(out.all.seasons[0].number, 1);
  EXPECT_EQ(out.all.seasons[0].episodeCount, 1);
  EXPECT_EQ(out.all.seasons[1].number, 2);
  EXPECT_EQ(out.all.seasons[2].seriesId, "p:m3u-series:lonely");
  EXPECT_EQ(out.all.seasons[2].episodeCount, 2);
  EXPECT_EQ(builder.seriesCount(), 2);
  EXPECT_EQ(builder.episodeCount(), 4);
  EXPECT_EQ(builder.liveCount(), 1);
}

// "News" and " NEWS " fold to the id "g:news". The later spelling, trimmed to "NEWS", names the
// category. Its sort position also comes from its later appearance, so it sorts after
// "Uncategorized".
TEST(M3uCatalogueBuilderTest, CategoriesFoldingToOneIdKeepTheLaterSpellingAndPosition) {
  Collected out;
  M3uCatalogueBuilder builder("p", kNow, [&](CatalogueBatch&& b) { out.add(std::move(b)); });
  builder.add(entry("A", "http://h/1", {{"group-title", "News"}}));
  builder.add(entry("B", "http://h/2"));
  builder.add(entry("C", "http://h/3", {{"group-title", " NEWS "}}));
  // The ".mp4" URL makes this entry a movie, so its "News" group is a separate category of VOD
  // kind, emitted third.
  builder.add(entry("D", "http://h/4.mp4", {{"group-title", "News"}}));
  builder.finish();

  EXPECT_EQ(builder.categoryCount(), 4);  // (News, live), (Uncategorized, live), (NEWS, live), (News, vod)
  ASSERT_EQ(out.all.categories.size(), 3u);
  EXPECT_EQ(out.all.categories[0].id, "g:uncategorized");
  EXPECT_EQ(out.all.categories[0].sortIndex, 1);
  EXPECT_EQ(out.all.categories[1].id, "g:news");
  EXPECT_EQ(out.all.categories[1].name, "NEWS");
  EXPECT_EQ(out.all.categories[1].sortIndex, 2);
  EXPECT_EQ(out.all.categories[1].kind, CategoryKind::live);
  EXPECT_EQ(out.all.categories[2].kind, CategoryKind::vod);
  EXPECT_EQ(out.all.categories[2].sortIndex, 3);
  // Channels of all spellings list under the one id.
  EXPECT_EQ(out.all.channels[0].value.categoryId, out.all.channels[2].value.categoryId);
}

}  // namespace
}  // namespace kelv
