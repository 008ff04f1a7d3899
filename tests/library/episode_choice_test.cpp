// The detail pages' rules: resume offer, next episode and season choice.
#include "features/library/domain/episode_choice.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

// An episode with only its id, season and number set, enough for these rules.
Episode episode(std::string id, std::int64_t season, std::int64_t number) {
  Episode e;
  e.id = std::move(id);
  e.seasonNumber = season;
  e.episodeNumber = number;
  return e;
}

// minuteWatched places watchedAt that many minutes after the clock's epoch, so a larger number
// means watched later; every entry lasts 3000 seconds.
PlaybackEntry entry(int minuteWatched, std::int64_t position, bool finished = false) {
  PlaybackEntry e;
  e.watchedAt = UtcTime(std::chrono::minutes(minuteWatched));
  e.positionSeconds = position;
  e.durationSeconds = 3000;
  e.finished = finished;
  return e;
}

TEST(ResumeTest, OfferedOnlyForUnfinishedEntriesPastThirtySeconds) {
  struct Case {
    std::optional<PlaybackEntry> entry;
    std::optional<std::int64_t> offered;
  } cases[] = {{std::nullopt, std::nullopt},
               {entry(0, 30), std::nullopt},
               {entry(0, 31), 31},
               {entry(0, 40), 40},
               {entry(0, 900, true), std::nullopt}};
  // Position 30 gets no offer but 31 does, so the offer needs more than 30 seconds; the finished
  // entry at 900 gets none, and no entry gets none.
  for (const auto& c : cases) {
    const auto got = resumePosition(c.entry);
    // The offered duration is compared by its count of seconds; both sides are empty when nothing
    // is offered.
    EXPECT_EQ(got ? std::optional<std::int64_t>(got->count()) : std::nullopt, c.offered)
        << "position " << (c.entry ? c.entry->positionSeconds : -1);
  }
}

TEST(NextEpisodeTest, FollowsTheLatestWatchedEpisode) {
  const std::vector<Episode> all = {episode("s1e1", 1, 1), episode("s1e2", 1, 2), episode("s2e1", 2, 1)};
  struct Case {
    const char* name;
    EpisodeProgress progress;
    std::string expected;
  } cases[] = {
      {"nothing watched: the first", {}, "s1e1"},
      {"finished then half-watched: the half-watched one",
       {{"s1e1", entry(600, 0, true)}, {"s1e2", entry(660, 720)}},
       "s1e2"},
      {"finished at a season's end: the next season's first", {{"s1e2", entry(10, 0, true)}}, "s2e1"},
      {"the last finished: itself", {{"s2e1", entry(10, 0, true)}, {"s1e1", entry(5, 100)}}, "s2e1"},
      {"equal times: the earlier episode", {{"s1e2", entry(10, 100)}, {"s2e1", entry(10, 100)}}, "s1e2"},
  };
  // The entry watched latest decides. If it is finished, the next episode follows, crossing into
  // the next season. If it is unfinished, the same episode is resumed. A finished last episode
  // stays itself, and on equal times the earlier episode wins.
  for (const auto& c : cases) {
    const auto next = nextEpisodeToWatch(all, c.progress);
    ASSERT_TRUE(next) << c.name;
    EXPECT_EQ(next->id, c.expected) << c.name;
  }
  // An empty episode list gives no next episode.
  EXPECT_FALSE(nextEpisodeToWatch({}, {})) << "no episodes";
}

TEST(SeasonChoiceTest, ChipsJoinListedSeasonsAndSeasonsWithEpisodes) {
  Season listed1{.seriesId = "s", .number = 1, .name = "Pilot season", .posterUrl = {}};
  Season listedEmpty{.seriesId = "s", .number = 4, .name = {}, .posterUrl = {}};
  const std::vector<Episode> episodes = {episode("a", 2, 1), episode("b", 3, 1), episode("c", 3, 2)};

  // The chips join listed seasons 1 and 4, which have no episodes, with seasons 2 and 3, which are
  // known only from episodes. They come out sorted by number, and the listed name of season 1 is
  // kept.
  const auto chips = seasonChips({listed1, listedEmpty}, episodes);
  std::vector<std::int64_t> numbers;
  for (const auto& chip : chips) numbers.push_back(chip.number);
  EXPECT_EQ(numbers, (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(chips.front().name, std::optional<std::string>("Pilot season"));

  // With a next episode its season is chosen. Without one, the first chip with episodes is chosen,
  // so season 2 wins over the empty season 1. With nothing at all, the result is 1.
  EXPECT_EQ(initialSeason(chips, episodes, episodes[1]), 3) << "the next episode's season";
  EXPECT_EQ(initialSeason(chips, episodes, std::nullopt), 2) << "else the first with episodes, not empty 1";
  EXPECT_EQ(initialSeason({}, {}, std::nullopt), 1);
  // An episode of season 0 gets a chip numbered 0, so it stays reachable.
  EXPECT_EQ(seasonChips({}, {episode("z", 0, 1)}).front().number, 0) << "season 0 episodes stay reachable";
}

}  // namespace
}  // namespace kelv
