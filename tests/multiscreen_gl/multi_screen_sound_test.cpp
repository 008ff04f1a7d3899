// The multi-screen page with real libmpv engines under Xvfb, driven as a
// viewer drives it: channels chosen with the picker for four tiles, then
// eight; a tile unmuted with its button or from the keyboard. What each
// engine plays at is read back from libmpv.
#include "features/multiscreen/application/multi_screen_controller.h"
#include "l10n/l10n.h"
#include "multiscreen/multi_screen_world.h"
#include "multiscreen_gl/picked_tiles.h"
#include "shared/widgets/icons/icon_font.h"
#include "support/real_playback.h"
#include "support/screen_window.h"
#include "support/wait.h"
#include "support/x_pointer.h"

#include <QtQuickTest/quicktest.h>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <mpv/client.h>

namespace kelv {
namespace {

using Delivery = test::MediaHttpServer::Delivery;

const QString kPage =
    QStringLiteral("qrc:/qt/qml/Kelv/features/multiscreen/presentation/MultiScreenScreen.qml");

// What libmpv itself plays the engine at: its volume, 0 when muted.
double playingVolume(MediaPlayerService* player) {
  auto* engine = static_cast<MpvPlayerService*>(player);
  double volume = -1;
  int muted = 0;
  mpv_get_property(engine->core()->handle(), "volume", MPV_FORMAT_DOUBLE, &volume);
  mpv_get_property(engine->core()->handle(), "mute", MPV_FORMAT_FLAG, &muted);
  return muted ? 0.0 : volume;
}

class MultiScreenSoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }

  MultiScreenSoundTest() {
    L10n::setCurrentLanguage(QStringLiteral("en"));
    server_.setDelivery(Delivery::noRanges);
    test::streamEveryChannelFrom(world_, server_.url(stream_).toString().toStdString());
    world_.updateSettings({.rememberMultiScreenLayout = false,
                           .multiScreenAudioMode = std::string("single"),
                           .multiScreenBandwidthWarningShown = false});
  }

  const MultiScreenState& state() { return world_.container->read(multiScreenControllerProvider); }
  MultiScreenController& controller() { return world_.container->notifier(multiScreenControllerProvider); }
  // The tile's badge, as the viewer sees it.
  bool badgeSaysMuted(test::ScreenWindow& page, int tile) {
    auto* glyph = test::ScreenWindow::findIn(page.find(QStringLiteral("tile-%1").arg(tile)),
                                             QStringLiteral("audioGlyph"));
    return glyph && glyph->property("text").toString() == IconGlyphs::glyph(QStringLiteral("volume_off"));
  }
  bool audible(int tile) { return playingVolume(controller().playerAt(tile)) > 50; }
  bool silent(int tile) { return playingVolume(controller().playerAt(tile)) == 0; }
  // Tile 0 filled with the picker, under the X server's pointer; its
  // controls hide `hideMs` after their last use. Null when that failed.
  QQuickItem* firstTileFilled(test::ScreenWindow& page, const test::XPointer& pointer, int hideMs) {
    if (stream_.isEmpty() || !pointer.valid()) {
      ADD_FAILURE() << "needs the test stream and an X display with XTest";
      return nullptr;
    }
    if (!test::waitFor([&] { return state().restored; })) return nullptr;
    test::pickChannel(page, world_, 0, "a");
    if (HasFatalFailure()) return nullptr;
    auto* tile = page.find<QQuickItem>(QStringLiteral("tile-0"));
    if (tile) tile->setProperty("controlsHideMs", hideMs);
    return tile;
  }
  // Every engine has opened its stream and plays.
  bool allPlaying(int tiles) {
    for (int i = 0; i < tiles; ++i) {
      auto* player = controller().playerAt(i);
      if (!player || player->currentState().status != PlaybackStatus::playing) return false;
    }
    return true;
  }

  const QString stream_ = test::SharedMovie::fixtures().transportStream(30);
  test::MediaHttpServer server_{test::SharedMovie::fixtures().dir()};
  test::MultiScreenWorld world_{test::silentMpvEngine};
};

TEST_F(MultiScreenSoundTest, TilesChosenWithThePickerStartMutedAndUnmuteMakesThemHeard) {
  ASSERT_FALSE(stream_.isEmpty());
  test::ScreenWindow page(*world_.container, kPage, {}, {1280, 800});
  ASSERT_TRUE(test::waitFor([&] { return state().restored; }));

  // GIVEN four tiles filled with the picker, then eight screens with two more.
  const char* ids[] = {"a", "b", "c", "d", "e", "f"};
  for (int tile = 0; tile < 4; ++tile) test::pickChannel(page, world_, tile, ids[tile]);
  QTest::keyClick(&page.window, Qt::Key_8);
  auto* warning = page.find(QStringLiteral("bandwidthWarning"));
  ASSERT_TRUE(test::waitFor([&] { return warning->property("opened").toBool(); }));
  ASSERT_TRUE(page.click(QStringLiteral("bandwidthUnderstood")));
  ASSERT_TRUE(test::waitFor([&] { return !warning->property("visible").toBool(); }));
  for (int tile = 4; tile < 6; ++tile) test::pickChannel(page, world_, tile, ids[tile]);
  ASSERT_TRUE(test::waitFor([&] { return allPlaying(6); }));

  // THEN every new tile is muted, on its badge and in its engine.
  for (int tile = 0; tile < 6; ++tile) {
    EXPECT_TRUE(badgeSaysMuted(page, tile)) << tile;
    EXPECT_TRUE(silent(tile)) << tile;
  }
  page.grab(QStringLiteral("multiscreen-sound-muted"));

  // WHEN the viewer selects tile 2 and clicks its Unmute button.
  ASSERT_TRUE(page.click(QStringLiteral("tile-2")));
  auto* mute = test::ScreenWindow::findIn(page.find(QStringLiteral("tile-2")), QStringLiteral("tile-mute"));
  ASSERT_NE(mute, nullptr);
  ASSERT_TRUE(page.click(qobject_cast<QQuickItem*>(mute)));
  ASSERT_TRUE(test::waitFor([&] { return !badgeSaysMuted(page, 2) && audible(2); }))
      << "badge muted: " << badgeSaysMuted(page, 2) << ", volume " << playingVolume(controller().playerAt(2));
  page.grab(QStringLiteral("multiscreen-sound-unmuted"));

  // WHEN tile 5 is reached with the keyboard, its controls opened with Enter
  // and Space pressed: it is heard and, in single-audio mode, tile 2 is not.
  QTest::keyClick(&page.window, Qt::Key_Down);
  QTest::keyClick(&page.window, Qt::Key_Left);
  ASSERT_EQ(state().session.selectedIndex(), 5);
  QTest::keyClick(&page.window, Qt::Key_Return);
  QTest::keyClick(&page.window, Qt::Key_Space);
  ASSERT_TRUE(test::waitFor([&] { return !badgeSaysMuted(page, 5) && audible(5); }));
  ASSERT_TRUE(test::waitFor([&] { return badgeSaysMuted(page, 2) && silent(2); }));

  // WHEN multiple audio is chosen, each tile keeps its own switch.
  ASSERT_TRUE(page.click(QStringLiteral("audio-mode")));
  ASSERT_TRUE(test::waitFor([&] { return state().session.audioMode() == MultiScreenAudioMode::multiple; }));
  ASSERT_TRUE(page.click(QStringLiteral("tile-0")));
  auto* muteZero = qobject_cast<QQuickItem*>(
      test::ScreenWindow::findIn(page.find(QStringLiteral("tile-0")), QStringLiteral("tile-mute")));
  ASSERT_NE(muteZero, nullptr);
  // The viewer clicks the button once it shows.
  ASSERT_TRUE(test::waitFor([&] { return muteZero->isVisible(); }));
  ASSERT_TRUE(page.click(muteZero));
  ASSERT_TRUE(test::waitFor([&] { return audible(0) && audible(5); }));
  EXPECT_FALSE(badgeSaysMuted(page, 0));
  EXPECT_FALSE(badgeSaysMuted(page, 5));
  for (int tile : {1, 2, 3, 4}) EXPECT_TRUE(silent(tile)) << tile;
}

TEST_F(MultiScreenSoundTest, EveryMouseClickOnATilesMuteButtonActs) {
  ASSERT_FALSE(stream_.isEmpty());
  test::ScreenWindow page(*world_.container, kPage, {}, {1280, 800});
  // The X server's pointer: what a pointer's arrival sets off is still under
  // way when its click comes, as with a person's mouse.
  test::XPointer pointer(page.window);
  ASSERT_TRUE(pointer.valid()) << "needs an X display with XTest";
  ASSERT_TRUE(test::waitFor([&] { return state().restored; }));
  QPoint buttons[4];
  int clicks = 0;
  QStringList missed;
  const auto clickMute = [&](int tile, const QString& when) {
    pointer.moveTo(buttons[tile]);
    const bool before = state().session.slot(tile).muted;
    ASSERT_TRUE(pointer.click()) << when.toStdString();
    ++clicks;
    if (state().session.slot(tile).muted == before) missed << when;
  };

  // GIVEN four tiles filled with the picker; after each, the viewer clicks
  // the button of the tile before, the pointer coming from the new tile.
  const char* ids[] = {"a", "b", "c", "d"};
  for (int tile = 0; tile < 4; ++tile) {
    test::pickChannel(page, world_, tile, ids[tile]);
    // The pointer on the tile shows its controls: where its button is drawn.
    auto* tileItem = page.find<QQuickItem>(QStringLiteral("tile-%1").arg(tile));
    pointer.moveTo(tileItem->mapToScene(QPointF(tileItem->width() / 2, 20)).toPoint());
    ASSERT_TRUE(test::waitFor([&] { return tileItem->property("controlsVisible").toBool(); }));
    QQuickTest::qWaitForPolish(&page.window);
    auto* button =
        qobject_cast<QQuickItem*>(test::ScreenWindow::findIn(tileItem, QStringLiteral("tile-mute")));
    ASSERT_NE(button, nullptr);
    buttons[tile] = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    if (tile > 0) clickMute(tile - 1, QStringLiteral("tile %1 after the picker").arg(tile - 1));
  }
  ASSERT_TRUE(test::waitFor([&] { return allPlaying(4); }));

  // WHEN the viewer clicks on and on, moving from tile to tile and then
  // staying on one button, in single and then in multiple audio.
  for (const char* mode : {"single", "multiple"}) {
    for (int i = 0; i < 8; ++i) clickMute(i % 4, QStringLiteral("%1: tile %2").arg(mode).arg(i % 4));
    for (int i = 0; i < 4; ++i) clickMute(2, QStringLiteral("%1: again on tile 2").arg(mode));
    pointer.moveTo(*page.find<QQuickItem>(QStringLiteral("audio-mode")));
    ASSERT_TRUE(pointer.click());
  }
  ASSERT_EQ(state().session.audioMode(), MultiScreenAudioMode::single)
      << "the mode button went back and forth";

  // THEN every click changed the tile's sound, and its engine follows.
  EXPECT_TRUE(missed.isEmpty()) << missed.size() << " of " << clicks
                                << " clicks did nothing: " << missed.join(u", ").toStdString();
  EXPECT_TRUE(test::waitFor([&] { return state().session.slot(2).muted ? silent(2) : audible(2); }));
}

// A pointer that rests on a tile longer than its controls stay: a move
// inside the tile brings them back, and a click on the Mute button acts on
// it once the smallest move has shown it; without that move the click only
// shows it.
TEST_F(MultiScreenSoundTest, ControlsComeBackUnderAPointerThatRested) {
  test::ScreenWindow page(*world_.container, kPage, {}, {1280, 800});
  test::XPointer pointer(page.window);
  // The rest is the timer's to end: a short one, not four seconds of waiting.
  auto* tile = firstTileFilled(page, pointer, 300);
  ASSERT_NE(tile, nullptr);
  const auto shown = [tile] { return tile->property("controlsVisible").toBool(); };
  const auto inTile = [tile](qreal x, qreal y) { return tile->mapToScene(QPointF(x, y)).toPoint(); };
  // Every change kept: a loaded machine may see them hide again before it
  // looks. From hidden, the next change shows them.
  QSignalSpy changes(tile, SIGNAL(controlsVisibleChanged()));
  const auto shownAgain = [&](qsizetype before) {
    return test::waitFor([&] { return changes.count() > before; });
  };

  // GIVEN the pointer coming onto the tile, then resting until the controls hide.
  pointer.moveTo(QPoint(2, 2));
  ASSERT_TRUE(test::waitFor([&] { return !shown(); }));
  const qsizetype outside = changes.count();
  pointer.moveTo(inTile(tile->width() / 2, 20));
  ASSERT_TRUE(shownAgain(outside));
  ASSERT_TRUE(test::waitFor([&] { return !shown(); }));

  // WHEN it moves a little inside the tile, THEN they come back.
  const qsizetype before = changes.count();
  pointer.moveTo(inTile(tile->width() / 2, 60));
  EXPECT_TRUE(shownAgain(before)) << "a move inside the tile shows its controls";

  // WHEN it moves onto the Mute button and rests there till they hide, THEN
  // a click there shows them and leaves the sound as it was.
  auto* mute = qobject_cast<QQuickItem*>(test::ScreenWindow::findIn(tile, QStringLiteral("tile-mute")));
  ASSERT_NE(mute, nullptr);
  QQuickTest::qWaitForPolish(&page.window);
  const QPoint onMute = mute->mapToScene(QPointF(mute->width() / 2, mute->height() / 2)).toPoint();
  pointer.moveTo(onMute);
  ASSERT_TRUE(test::waitFor([&] { return !shown(); }));
  const bool muted = state().session.slot(0).muted;
  ASSERT_TRUE(pointer.click());
  EXPECT_TRUE(shown());
  EXPECT_EQ(state().session.slot(0).muted, muted) << "a hidden button took the click";

  // WHEN it rests there till they hide again and then moves by one pixel,
  // THEN its click acts on the button the move showed.
  ASSERT_TRUE(test::waitFor([&] { return !shown(); }));
  pointer.moveTo(onMute + QPoint(1, 0));
  ASSERT_TRUE(pointer.click());
  EXPECT_TRUE(test::waitFor([&] { return state().session.slot(0).muted != muted; }))
      << "the click after the smallest move did not reach the button";
}

// With a tile's controls hidden, a click where one of them sits acts on none
// of them: it selects the tile and shows its controls.
TEST_F(MultiScreenSoundTest, AClickWhereAHiddenControlSitsSelectsTheTileAndShowsItsControls) {
  test::ScreenWindow page(*world_.container, kPage, {}, {1280, 800});
  test::XPointer pointer(page.window);
  // Past the double-click interval: two clicks a rest apart are two taps.
  auto* tile =
      firstTileFilled(page, pointer, QGuiApplication::styleHints()->mouseDoubleClickInterval() + 200);
  ASSERT_NE(tile, nullptr);
  const auto shown = [tile] { return tile->property("controlsVisible").toBool(); };
  auto* picker = page.find(QStringLiteral("channelPicker"));
  auto* menu = page.find(QStringLiteral("tileMenu"));
  ASSERT_TRUE(picker && menu);
  QQuickTest::qWaitForPolish(&page.window);

  // Every change kept: a loaded machine may see them hide again before it looks.
  QSignalSpy changes(tile, SIGNAL(controlsVisibleChanged()));

  for (const char* name : {"tile-maximize", "tile-change", "tile-more"}) {
    SCOPED_TRACE(name);
    // GIVEN another tile selected and the pointer coming to where the
    // control is, then resting there until the controls hide.
    controller().select(1);
    auto* control = qobject_cast<QQuickItem*>(test::ScreenWindow::findIn(tile, QString::fromLatin1(name)));
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return !shown(); }));
    const qsizetype hidden = changes.count();
    pointer.moveTo(*control);
    ASSERT_TRUE(test::waitFor([&] { return changes.count() > hidden; })) << "the move showed them";
    ASSERT_TRUE(test::waitFor([&] { return !shown(); }));

    // WHEN it clicks there.
    ASSERT_TRUE(pointer.click());

    // THEN the tile is selected with its controls shown, and nothing else happened.
    EXPECT_EQ(state().session.selectedIndex(), 0);
    EXPECT_TRUE(shown());
    EXPECT_EQ(state().maximizedIndex, std::nullopt);
    EXPECT_FALSE(picker->property("visible").toBool());
    EXPECT_FALSE(menu->property("visible").toBool());
  }
}

}  // namespace
}  // namespace kelv
