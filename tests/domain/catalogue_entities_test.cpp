/*
 * Checks the small domain value types on their own, without storage. The tests cover programme
 * progress and its clamping, episode labels, and copyWith on channels and playlists. They also
 * cover equality and hashing of content references, playback progress, refresh interval durations
 * and enumeration name lookups.
 */
#include "domain/entities/channel.h"
#include "domain/entities/epg.h"
#include "domain/entities/library.h"
#include "domain/entities/playlist.h"
#include "domain/entities/vod.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace kelv {
namespace {

using namespace std::chrono_literals;

// Builds a UtcTime from milliseconds since the epoch, so the cases can use chrono literals.
UtcTime at(std::chrono::milliseconds sinceEpoch) { return UtcTime(sinceEpoch); }

TEST(EpgProgramTest, ProgressFollowsWholeSecondsAndClamps) {
  struct Case {
    const char* name;
    std::chrono::milliseconds start, end, now;
    double expected;
  };
  // Progress is whole seconds elapsed over whole seconds of length, clamped to 0..1. In the last
  // case 2999 ms truncates to 2 s, and 2 / 10 = 0.2. A length under one second truncates to 0 and
  // gives 0.0, as does an end at or before the start.
  const Case cases[] = {
      {"before start", 3600s, 7200s, 0s, 0.0},
      {"at start", 3600s, 7200s, 3600s, 0.0},
      {"halfway through an hour", 3600s, 7200s, 5400s, 0.5},
      {"at end", 3600s, 7200s, 7200s, 1.0},
      {"after end", 3600s, 7200s, 9000s, 1.0},
      {"end before start", 7200s, 3600s, 5000s, 0.0},
      {"end equal to start", 3600s, 3600s, 3600s, 0.0},
      {"shorter than a second", 3600s, 3600999ms, 3600500ms, 0.0},
      {"elapsed truncated to whole seconds", 0s, 10s, 2999ms, 0.2},
  };
  for (const Case& c : cases) {
    // The last three fields are left empty; only the tvg id, title, start and end matter here.
    EpgProgram program{"tvg", "title", at(c.start), at(c.end), {}, {}, {}};
    EXPECT_DOUBLE_EQ(program.progressAt(at(c.now)), c.expected) << c.name;
  }
}

TEST(EpisodeTest, LabelUsesUnpaddedNumbersAroundMiddleDot) {
  Episode episode;
  episode.seasonNumber = 1;
  episode.episodeNumber = 3;
  // Numbers are printed without padding on either side of a middle dot.
  EXPECT_EQ(episode.label(), "S1 \u00B7 E3");
  episode.seasonNumber = 10;
  episode.episodeNumber = 12;
  EXPECT_EQ(episode.label(), "S10 \u00B7 E12");
}

TEST(ChannelTest, CopyWithReplacesOnlyTheStreamUrl) {
  Channel channel;
  channel.id = "c1";
  channel.name = "One";
  channel.streamUrl = "http://live/1";
  channel.catchupDays = 3;
  channel.pinned = true;
  const Channel catchup = channel.copyWith("http://catchup/1");
  EXPECT_EQ(catchup.streamUrl, "http://catchup/1");
  EXPECT_EQ(catchup.id, "c1");
  EXPECT_EQ(catchup.catchupDays, 3);
  EXPECT_TRUE(catchup.pinned);
  // The original keeps its own stream URL, since copyWith returns a new channel.
  EXPECT_EQ(channel.streamUrl, "http://live/1");
}

TEST(ContentRefTest, EqualByTypeAndIdAndUsableAsHashKey) {
  const ContentRef movie42{ContentType::movie, "42"};
  const ContentRef otherMovie42{ContentType::movie, "42"};
  const ContentRef series42{ContentType::series, "42"};
  EXPECT_EQ(movie42, otherMovie42);
  // Equal refs must hash equal, so the set built from three refs holds two.
  EXPECT_EQ(std::hash<ContentRef>{}(movie42), std::hash<ContentRef>{}(otherMovie42));
  EXPECT_NE(movie42, series42);
  const std::unordered_set<ContentRef> refs{movie42, otherMovie42, series42};
  EXPECT_EQ(refs.size(), 2u);
}

TEST(PlaybackEntryTest, ProgressIsClampedShareOfKnownDuration) {
  struct Case {
    std::int64_t position, duration;
    double expected;
  };
  // A zero duration gives 0 rather than a division. A position past the end clamps to 1 and one
  // before the start to 0, while 25 of 100 is 0.25.
  const Case cases[] = {{30, 0, 0.0}, {150, 100, 1.0}, {25, 100, 0.25}, {-5, 100, 0.0}};
  for (const Case& c : cases) {
    PlaybackEntry entry;
    entry.positionSeconds = c.position;
    entry.durationSeconds = c.duration;
    EXPECT_DOUBLE_EQ(entry.progress(), c.expected) << c.position << "/" << c.duration;
  }
}

TEST(RefreshIntervalTest, OnlyTimedIntervalsHaveADuration) {
  // 21600, 43200 and 86400 seconds are 6, 12 and 24 hours; manual and disabled have no duration.
  EXPECT_EQ(RefreshIntervalX::duration(RefreshInterval::sixHours), std::chrono::seconds(21600));
  EXPECT_EQ(RefreshIntervalX::duration(RefreshInterval::twelveHours), std::chrono::seconds(43200));
  EXPECT_EQ(RefreshIntervalX::duration(RefreshInterval::daily), std::chrono::seconds(86400));
  EXPECT_FALSE(RefreshIntervalX::duration(RefreshInterval::manual));
  EXPECT_FALSE(RefreshIntervalX::duration(RefreshInterval::disabled));
}

TEST(EnumNamesTest, NamesRoundTripAndUnknownNamesAreAbsent) {
  EXPECT_EQ(enumName(PlaylistHealth::authFailed), "authFailed");
  EXPECT_EQ(enumFromName<PlaylistSourceType>("directStream"), PlaylistSourceType::directStream);
  EXPECT_EQ(enumFromName<VodSort>("nameAsc"), VodSort::nameAsc);
  EXPECT_EQ(enumFromName<CategoryKind>("series"), CategoryKind::series);
  // Lookup is case-sensitive, so "Movie" finds nothing. The two-argument form returns the given
  // fallback for an unknown name.
  EXPECT_FALSE(enumFromName<ContentType>("Movie"));
  EXPECT_EQ(enumFromName<RefreshInterval>("weekly", RefreshInterval::daily), RefreshInterval::daily);
}

TEST(PlaylistTest, CopyWithKeepsEveryOmittedField) {
  Playlist playlist;
  playlist.name = "Old";
  playlist.url = "http://panel";
  playlist.liveCount = 7;
  // Designated initializers name only the fields to change. The rest come from the original,
  // including its defaults of enabled and daily.
  const Playlist renamed = playlist.copyWith({.name = "New"});
  EXPECT_EQ(renamed.name, "New");
  EXPECT_TRUE(renamed.enabled);
  EXPECT_EQ(renamed.refreshInterval, RefreshInterval::daily);
  EXPECT_EQ(renamed.url, "http://panel");
  EXPECT_EQ(renamed.liveCount, 7);
  const Playlist disabled = renamed.copyWith({.enabled = false, .refreshInterval = RefreshInterval::manual});
  EXPECT_FALSE(disabled.enabled);
  EXPECT_EQ(disabled.refreshInterval, RefreshInterval::manual);
  EXPECT_EQ(disabled.name, "New");
}

}  // namespace
}  // namespace kelv
