// The track sheet opened by the keyboard on the player page: it opens on the
// tracks playing, marked, and the arrows cross between its two lists in the
// reading direction. In English and Arabic.
#include "support/focus_ring.h"
#include "support/player_page_fixture.h"
#include "support/screen_window.h"
#include "support/wait.h"

#include <QTest>

namespace kelv {
namespace {

const QString kPage = QStringLiteral("qrc:/qt/qml/Kelv/features/player/presentation/PlayerScreen.qml");

class TrackSheetKeyboardTest : public test::PlayerPageFixture,
                               public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override { test::useLanguage(*container_, GetParam()); }
  void TearDown() override { test::useLanguage(*container_, "en"); }

  bool arabic() const { return QString::fromLatin1(GetParam()) == QStringLiteral("ar"); }

  // A replay of channel One (its control row holds the tracks button), with
  // Off and two tracks of audio and of subtitles.
  std::unique_ptr<test::ScreenWindow> openPage() {
    test::runTask(session().playReplay(channel("c1")));
    engine_->report(
        {.audioTracks = std::vector<MediaTrack>{MediaTrack::off(),
                                                {QStringLiteral("1"), QStringLiteral("Main"), {}},
                                                {QStringLiteral("2"), {}, QStringLiteral("ger")}},
         .subtitleTracks = std::vector<MediaTrack>{MediaTrack::off(),
                                                   {QStringLiteral("s1"), QStringLiteral("English"), {}},
                                                   {QStringLiteral("s2"), QStringLiteral("French"), {}}}});
    engine_->report({.duration = std::chrono::minutes(30)});
    auto page = std::make_unique<test::ScreenWindow>(*container_, kPage, QVariantMap{}, QSize{1280, 800});
    page->window.requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&page->window));
    test::drainEvents();
    return page;
  }
};

TEST_P(TrackSheetKeyboardTest, OpensOnTheTracksPlayingAndCrossesByTheArrows) {
  const struct {
    const char* audio;
    const char* subtitle;
  } cases[] = {{"2", "s1"}, {"1", "no"}, {"no", "s2"}};
  const Qt::Key forward = arabic() ? Qt::Key_Left : Qt::Key_Right;
  const Qt::Key backward = arabic() ? Qt::Key_Right : Qt::Key_Left;
  auto page = openPage();
  auto* opener = page->find<QQuickItem>(QStringLiteral("player-tracks"));
  auto* sheet = page->find<QObject>(QStringLiteral("track-sheet"));
  ASSERT_TRUE(opener && sheet);
  // Each playing in turn, the sheet opened anew for each.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("audio ") + c.audio + ", subtitle " + c.subtitle);
    engine_->report({.activeAudioTrack = MediaTrack{QString::fromLatin1(c.audio), {}, {}},
                     .activeSubtitleTrack = MediaTrack{QString::fromLatin1(c.subtitle), {}, {}}});
    KELV_WAIT_TRUE(opener->isVisible());
    opener->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&page->window, Qt::Key_Return);
    KELV_WAIT_TRUE(sheet->property("opened").toBool());

    const QString audio = QStringLiteral("audio-") + QString::fromLatin1(c.audio);
    const QString subtitle = QStringLiteral("subtitle-") + QString::fromLatin1(c.subtitle);
    ASSERT_TRUE(test::keyboardOnDrawn(page->window, audio));
    EXPECT_TRUE(page->find<QQuickItem>(audio)->property("checked").toBool()) << "the current track is marked";
    page->grab(QStringLiteral("player-track-sheet-%1-%2").arg(QString::fromLatin1(c.audio), GetParam()));
    QTest::keyClick(&page->window, forward);
    ASSERT_TRUE(test::keyboardOnDrawn(page->window, subtitle));
    EXPECT_TRUE(page->find<QQuickItem>(subtitle)->property("checked").toBool());
    QTest::keyClick(&page->window, backward);
    ASSERT_TRUE(test::keyboardOnDrawn(page->window, audio));
    QTest::keyClick(&page->window, Qt::Key_Escape);
    KELV_WAIT_TRUE(!sheet->property("opened").toBool());
    EXPECT_TRUE(test::keyboardOnDrawn(page->window, QStringLiteral("player-tracks")));
  }
}

// While the audio playing is not listed (a stream reconnecting), the sheet
// opens on the subtitle playing, never on the audio's "Off".
TEST_P(TrackSheetKeyboardTest, OpensOnTheSubtitlePlayingWhileNoListedAudioPlays) {
  auto page = openPage();
  auto* opener = page->find<QQuickItem>(QStringLiteral("player-tracks"));
  auto* sheet = page->find<QObject>(QStringLiteral("track-sheet"));
  ASSERT_TRUE(opener && sheet);
  engine_->report({.activeAudioTrack = MediaTrack{QStringLiteral("9"), {}, {}},
                   .activeSubtitleTrack = MediaTrack{QStringLiteral("s2"), {}, {}}});
  KELV_WAIT_TRUE(opener->isVisible());
  opener->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(&page->window, Qt::Key_Return);
  KELV_WAIT_TRUE(sheet->property("opened").toBool());
  EXPECT_TRUE(test::keyboardOnDrawn(page->window, QStringLiteral("subtitle-s2")));
}

// A stream reconnecting lists only "Off" for each, nothing playing: the sheet
// still has the keyboard on a row. When the reconnect gives up, the error
// view shows behind it without taking the keyboard: Escape closes the sheet
// first, and the keyboard goes to the error view's Try again.
TEST_P(TrackSheetKeyboardTest, WhileReconnectingItKeepsTheKeyboardOverTheErrorThatFollows) {
  auto page = openPage();
  auto* opener = page->find<QQuickItem>(QStringLiteral("player-tracks"));
  auto* sheet = page->find<QObject>(QStringLiteral("track-sheet"));
  ASSERT_TRUE(opener && sheet);
  engine_->report({.audioTracks = std::vector<MediaTrack>{MediaTrack::off()},
                   .subtitleTracks = std::vector<MediaTrack>{MediaTrack::off()},
                   .activeAudioTrack = MediaTrack{QStringLiteral("9"), {}, {}},
                   .activeSubtitleTrack = MediaTrack{QStringLiteral("s9"), {}, {}}});
  KELV_WAIT_TRUE(opener->isVisible());
  opener->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(&page->window, Qt::Key_Return);
  KELV_WAIT_TRUE(sheet->property("opened").toBool());
  ASSERT_TRUE(test::keyboardOnDrawn(page->window, QStringLiteral("subtitle-no")));
  // Back to the audio list, which has no row playing: onto its first row.
  QTest::keyClick(&page->window, arabic() ? Qt::Key_Right : Qt::Key_Left);
  ASSERT_TRUE(test::keyboardOnDrawn(page->window, QStringLiteral("audio-no")));
  QTest::keyClick(&page->window, arabic() ? Qt::Key_Left : Qt::Key_Right);
  ASSERT_TRUE(test::keyboardOnDrawn(page->window, QStringLiteral("subtitle-no")));

  engine_->playOnOpen = false;
  auto* error = page->find<QQuickItem>(QStringLiteral("error-view"));
  for (int i = 0; i < 5 && !error->isVisible(); ++i) {
    const auto before = engine_->opened.size();
    engine_->report({.status = PlaybackStatus::error});
    static_cast<void>(test::waitFor([&] { return engine_->opened.size() > before || error->isVisible(); }));
  }
  ASSERT_TRUE(error->isVisible());
  test::drainEvents();
  EXPECT_TRUE(sheet->property("visible").toBool());
  QTest::keyClick(&page->window, Qt::Key_Down);
  const QQuickItem* focus = page->window.activeFocusItem();
  EXPECT_TRUE(focus && focus->objectName().startsWith(QStringLiteral("subtitle-")))
      << "the keys stay in the sheet";
  const int stops = engine_->stops;
  QTest::keyClick(&page->window, Qt::Key_Escape);
  KELV_WAIT_TRUE(!sheet->property("visible").toBool());
  EXPECT_EQ(engine_->stops, stops) << "the player stays";
  EXPECT_TRUE(test::keyboardOnDrawn(page->window, QStringLiteral("try-again")));
}

INSTANTIATE_TEST_SUITE_P(Languages, TrackSheetKeyboardTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace kelv
