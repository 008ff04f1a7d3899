// The track sheet of the player page switches the audio and subtitle tracks
// of real media played by libmpv.
#include "support/player_page_fixture.h"
#include "support/real_playback.h"

#include <QTest>

#include <algorithm>

namespace kelv {
namespace {

class RealMediaTracksTest : public test::PlayerPageFixture {
 protected:
  RealMediaTracksTest() : PlayerPageFixture(test::silentMpvEngineWithoutVideo) {}

  const PlayerState& playerState() { return sessionState().playerState; }
  bool waitFor(const std::function<bool(const PlayerState&)>& condition) {
    return QTest::qWaitFor([&] { return condition(playerState()); }, 15000);
  }

  // The page's track sheet, once the test movie plays with its three audio
  // entries (Off and two tracks) and two subtitle entries (Off and one).
  TrackSelectorModel* playMovie() {
    if (movie_.isEmpty()) {
      ADD_FAILURE() << "ffmpeg could not make the test movie";
      return nullptr;
    }
    auto& screen = open();
    VodItem movie;
    movie.id = "m1";
    movie.title = "Fixture";
    movie.streamUrl = server_.url(movie_).toString().toStdString();
    test::runTask(session().playMovie(movie, false));
    const bool playing = waitFor([](const PlayerState& s) {
      return s.status == PlaybackStatus::playing && s.audioTracks.size() == 3 && s.subtitleTracks.size() == 2;
    });
    EXPECT_TRUE(playing);
    return playing ? screen.tracks() : nullptr;
  }

  const QString movie_ = test::SharedMovie::file();
  test::MediaHttpServer server_{test::SharedMovie::fixtures().dir()};
};

TEST_F(RealMediaTracksTest, SheetSwitchesAudioAndSubtitles) {
  TrackSelectorModel* played = playMovie();
  ASSERT_NE(played, nullptr);
  TrackSelectorModel& tracks = *played;
  ASSERT_EQ(tracks.audio()->rowCount(), 3);
  EXPECT_EQ(tracks.audio()->entries()[1].label, QStringLiteral("Main"));
  EXPECT_EQ(tracks.audio()->entries()[2].label, QStringLiteral("ger"));
  EXPECT_EQ(tracks.subtitles()->rowCount(), 2) << "Off and the English track";

  const QString german = tracks.audio()->entries()[2].value.toString();
  tracks.chooseAudio(german);
  EXPECT_TRUE(
      waitFor([&](const PlayerState& s) { return s.activeAudioTrack && s.activeAudioTrack->id == german; }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return tracks.audio()->entries()[2].checked; }, 5000));

  const QString english = tracks.subtitles()->entries()[1].value.toString();
  tracks.chooseSubtitle(english);
  EXPECT_TRUE(waitFor(
      [&](const PlayerState& s) { return s.activeSubtitleTrack && s.activeSubtitleTrack->id == english; }));
  tracks.chooseSubtitle(MediaTrack::kOffId);
  EXPECT_TRUE(
      waitFor([](const PlayerState& s) { return !s.activeSubtitleTrack || s.activeSubtitleTrack->isOff(); }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return tracks.subtitles()->entries()[0].checked; }, 5000));
}

// Before any choice the sheet marks the tracks the engine picked itself:
// the first audio track, never Off.
TEST_F(RealMediaTracksTest, TheTracksTheEnginePickedAreMarkedBeforeAnyChoice) {
  TrackSelectorModel* played = playMovie();
  ASSERT_NE(played, nullptr);
  TrackSelectorModel& tracks = *played;
  EXPECT_TRUE(QTest::qWaitFor([&] { return tracks.audio()->checkedRow() == 1; }, 5000))
      << "checked audio row: " << tracks.audio()->checkedRow();
  const auto& audio = tracks.audio()->entries();
  EXPECT_EQ(std::count_if(audio.begin(), audio.end(), [](const OptionEntry& e) { return e.checked; }), 1);
  EXPECT_NE(tracks.subtitles()->checkedRow(), -1) << "a subtitle row, Off or a track, is marked";
}

}  // namespace
}  // namespace kelv
