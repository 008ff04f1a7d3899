// The track sheet of the player page switches the audio and subtitle tracks
// of real media played by libmpv.
#include "support/player_page_fixture.h"
#include "support/real_playback.h"

#include <QTest>

namespace kelv {
namespace {

class RealMediaTracksTest : public test::PlayerPageFixture {
 protected:
  RealMediaTracksTest() : PlayerPageFixture(test::silentMpvEngineWithoutVideo) {}

  const PlayerState& playerState() { return sessionState().playerState; }
  bool waitFor(const std::function<bool(const PlayerState&)>& condition) {
    return QTest::qWaitFor([&] { return condition(playerState()); }, 15000);
  }

  const QString movie_ = test::SharedMovie::file();
  test::MediaHttpServer server_{test::SharedMovie::fixtures().dir()};
};

TEST_F(RealMediaTracksTest, SheetSwitchesAudioAndSubtitles) {
  ASSERT_FALSE(movie_.isEmpty()) << "ffmpeg could not make the test movie";
  auto& screen = open();
  VodItem movie;
  movie.id = "m1";
  movie.title = "Fixture";
  movie.streamUrl = server_.url(movie_).toString().toStdString();
  test::runTask(session().playMovie(movie, false));
  ASSERT_TRUE(waitFor([](const PlayerState& s) {
    return s.status == PlaybackStatus::playing && s.audioTracks.size() == 3 && s.subtitleTracks.size() == 2;
  }));

  TrackSelectorModel& tracks = *screen.tracks();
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

}  // namespace
}  // namespace kelv
