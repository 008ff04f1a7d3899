// The player page as QML, driven with real key events under the offscreen
// platform: its wiring, not its decisions (those have their own tests).
#include "app/qml_module.h"
#include "core/state/qml_container.h"
#include "features/player/presentation/video_host.h"
#include "support/player_page_fixture.h"
#include "support/wait.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace kelv {
namespace {

using namespace std::chrono_literals;
using test::drainEvents;

// Builds the real PlayerScreen.qml inside a 1280×720 window and reads its view model. The members
// are destroyed in reverse order of declaration: page_ first, then view_, then the engine qml_, so
// the engine outlives everything it created.
class PlayerScreenQmlTest : public test::PlayerPageFixture {
 protected:
  // The import path and the container are set before the component is created, so its imports
  // resolve and the container is in place when the page is built. The page gets active focus so
  // that key clicks on the window reach it. Any failed ASSERT here ends the test before its body
  // runs.
  void SetUp() override {
    addAppModuleImportPath(qml_);
    state::setQmlContainer(qml_, *container_);
    QQmlComponent component(
        &qml_, QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/player/presentation/PlayerScreen.qml")));
    // create() hands back an object with no parent, so page_ owns it and deletes it.
    page_.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(page_, nullptr) << component.errorString().toStdString();
    view_.resize(1280, 720);
    page_->setParentItem(view_.contentItem());
    page_->setSize(QSizeF(1280, 720));
    view_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    page_->forceActiveFocus();
    // The tests drive and inspect the page through the same view model the QML binds to, taken
    // from its "model" property.
    model_ = page_->property("model").value<PlayerScreenModel*>();
    ASSERT_NE(model_, nullptr);
  }
  void TearDown() override {
    // The page is destroyed before the queued events are drained, so the deferred deletions and
    // the work the page triggers finish while the fixture still exists.
    page_.reset();
    drainEvents();
  }

  // Searches the page's object tree by objectName and returns null when no object has that name or
  // it is not a T.
  template <class T = QQuickItem>
  T* find(const char* name) {
    return page_->findChild<T*>(QString::fromLatin1(name));
  }
  // Menus, dialogs and sheets are objects of the page but not items.
  QObject* findAnywhere(const char* name) { return page_->findChild<QObject*>(QString::fromLatin1(name)); }
  // Every reopen fails again until the session gives up.
  bool failUntilTheErrorShows() {
    // playOnOpen is off so no retry starts playing. Each round reports an error, then waits until
    // either the engine is opened again (a retry) or the error view is shown. The waitFor result
    // is discarded because the loop re-checks showError itself. After at most five rounds it
    // returns whether the session gave up.
    engine_->playOnOpen = false;
    for (int i = 0; i < 5 && !model_->showError(); ++i) {
      const auto before = engine_->opened.size();
      engine_->report({.status = PlaybackStatus::error});
      static_cast<void>(
          test::waitFor([&] { return engine_->opened.size() > before || model_->showError(); }));
    }
    return model_->showError();
  }
  // Sends a press and a release to the window, then drains events so the page's reactions have run
  // before the caller checks anything.
  void key(int k) {
    QTest::keyClick(&view_, static_cast<Qt::Key>(k), Qt::NoModifier);
    drainEvents();
  }
  // Gives an empty name when no item holds active focus.
  QString focusedName() {
    QQuickItem* item = view_.activeFocusItem();
    return item ? item->objectName() : QString();
  }

  QQmlEngine qml_;
  QQuickWindow view_;
  std::unique_ptr<QQuickItem> page_;
  PlayerScreenModel* model_ = nullptr;
};

// Channel c1 is titled "One". The player counts as on screen only after its first frame, so that
// flag is waited for rather than read at once.
TEST_F(PlayerScreenQmlTest, PlaysAChannelWithVideoUnderTheLiveOverlay) {
  play(channel("c1"));
  EXPECT_EQ(find("player-title")->property("text").toString(), QStringLiteral("One"));
  EXPECT_TRUE(find("live-badge")->isVisible());
  auto* surface = find<VideoHost>("video-surface");
  ASSERT_NE(surface, nullptr);
  EXPECT_NE(surface->view(), nullptr) << "the engine's view is in the page";
  EXPECT_EQ(focusedName(), QStringLiteral("live-play-pause")) << "play/pause has the initial focus";
  EXPECT_TRUE(test::waitFor([&] { return container_->read(playerOnScreenProvider); }))
      << "set after the first frame";
}

// F and F11 both toggle full screen. With full screen on, the first Escape only leaves it. The
// second Escape leaves the page and the router returns to /home.
TEST_F(PlayerScreenQmlTest, FullScreenKeysAndEscapeChain) {
  play(channel("c1"));
  key(Qt::Key_F);
  EXPECT_TRUE(window_->fullScreenNow);
  key(Qt::Key_F11);
  EXPECT_FALSE(window_->fullScreenNow);
  key(Qt::Key_F11);
  key(Qt::Key_Escape);
  EXPECT_FALSE(window_->fullScreenNow);
  EXPECT_TRUE(model_->shown());
  key(Qt::Key_Escape);
  EXPECT_FALSE(model_->shown());
  EXPECT_EQ(router_->location(), QStringLiteral("/home"));
}

// The overlay shows only because the channel started, so Up still zaps, to c2. Left moves focus
// into the controls. From then on Up moves along the controls instead of zapping, even after a
// volume change refreshes the overlay. Once the overlay is hidden, Up zaps again, from c2 to c12.
TEST_F(PlayerScreenQmlTest, ArrowsZapUntilTheViewerMovesIntoTheControls) {
  play(channel("c1"));
  ASSERT_EQ(focusedName(), QStringLiteral("live-play-pause"));
  ASSERT_TRUE(model_->overlayVisible());
  key(Qt::Key_Up);
  EXPECT_TRUE(waitForChannel("c2")) << "the overlay shows only because the channel started";

  key(Qt::Key_Left);
  const QString moved = focusedName();
  EXPECT_NE(moved, QStringLiteral("live-play-pause")) << "Left moved into the controls";
  key(Qt::Key_Equal);
  EXPECT_EQ(focusedName(), moved) << "a change of volume (any refresh of the overlay) leaves the focus there";
  key(Qt::Key_Up);
  EXPECT_NE(focusedName(), moved) << "Up moved the focus along the controls";
  EXPECT_EQ(playingId(), "c2");

  model_->toggleOverlay();
  key(Qt::Key_Up);
  EXPECT_TRUE(waitForChannel("c12")) << "hidden, Up zaps";
}

// LayoutMirroring is an attached property, so it is written through QQmlProperty with the page's
// context. Mirrored, Right enters the controls at player-more and Left returns to play/pause.
TEST_F(PlayerScreenQmlTest, InAMirroredPageRightMovesIntoTheControlsAsLeftDoesOtherwise) {
  ASSERT_TRUE(QQmlProperty(page_.get(), QStringLiteral("LayoutMirroring.enabled"), qmlContext(page_.get()))
                  .write(true));
  play(channel("c1"));
  key(Qt::Key_Right);
  EXPECT_EQ(focusedName(), QStringLiteral("player-more"));
  key(Qt::Key_Left);
  EXPECT_EQ(focusedName(), QStringLiteral("live-play-pause"));
}

// From play/pause, Right lands on player-back and Left brings the focus back, so the row of
// controls wraps at its end.
TEST_F(PlayerScreenQmlTest, TheControlsComeRoundFromTheLastToTheFirst) {
  play(channel("c1"));
  ASSERT_EQ(focusedName(), QStringLiteral("live-play-pause"));
  key(Qt::Key_Right);
  EXPECT_EQ(focusedName(), QStringLiteral("player-back"));
  key(Qt::Key_Left);
  EXPECT_EQ(focusedName(), QStringLiteral("live-play-pause"));
}

// The first Return only shows the hidden overlay and toggles nothing. The second Return reaches
// the focused play/pause control and toggles once.
TEST_F(PlayerScreenQmlTest, EnterShowsTheOverlayThenActivatesTheFocusedControl) {
  play(channel("c1"));
  model_->toggleOverlay();
  ASSERT_FALSE(model_->overlayVisible());
  key(Qt::Key_Return);
  EXPECT_TRUE(model_->overlayVisible());
  EXPECT_EQ(engine_->toggles, 0);
  key(Qt::Key_Return);
  EXPECT_EQ(engine_->toggles, 1) << "the focused play/pause control";
}

// After 1 and 2 the number box shows "12". Once the number delay passes, c12 plays and the box
// hides again.
TEST_F(PlayerScreenQmlTest, TypedDigitsShowTheNumberBoxThenPlay) {
  play(channel("c1"));
  key(Qt::Key_1);
  key(Qt::Key_2);
  auto* box = find("number-box");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(model_->numberText(), QStringLiteral("12"));
  EXPECT_TRUE(waitForChannel("c12"));
  EXPECT_TRUE(test::waitFor([&] { return !box->isVisible(); }));
}

// The menu is a popup, not an item, so it is looked up with findAnywhere. Three Downs go from
// tracks through full screen and mute to sleep, passing over the divider. In the dialog, one Down
// moves from Off to 15 minutes.
TEST_F(PlayerScreenQmlTest, MoreMenuAndSleepDialogWorkFromTheKeyboard) {
  play(channel("c1"));
  auto* more = find("player-more");
  ASSERT_NE(more, nullptr);
  more->forceActiveFocus();
  key(Qt::Key_Return);
  auto* menu = findAnywhere("player-more-menu");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(test::waitFor([&] { return menu->property("opened").toBool(); }));
  // Rows: tracks, full screen, mute, divider, sleep, info; it opens on tracks.
  ASSERT_TRUE(test::waitFor([&] { return focusedName() == QStringLiteral("option-tracks"); }));
  for (int i = 0; i < 3; ++i) key(Qt::Key_Down);
  key(Qt::Key_Return);

  auto* dialog = findAnywhere("sleep-timer-dialog");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(test::waitFor([&] { return dialog->property("opened").toBool(); }));
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  EXPECT_TRUE(test::waitFor([&] { return model_->sleepRunning(); })) << "15 minutes chosen";
  EXPECT_EQ(playingId(), "c1") << "keys inside the dialog do not zap";
}

// The engine reports two audio tracks with "1" active. The sheet opens with the audio list
// focused, so Down then Return picks track "2". The sheet closes once a choice is made.
TEST_F(PlayerScreenQmlTest, TrackSheetSwitchesTheAudioTrack) {
  play(channel("c1"));
  engine_->report({.audioTracks = std::vector<MediaTrack>{{QStringLiteral("1"), QStringLiteral("Main"), {}},
                                                          {QStringLiteral("2"), {}, QStringLiteral("ger")}},
                   .activeAudioTrack = MediaTrack{QStringLiteral("1"), {}, {}}});
  drainEvents();
  model_->overlay()->chooseMore(QStringLiteral("tracks"));
  auto* sheet = findAnywhere("track-sheet");
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(test::waitFor([&] { return sheet->property("opened").toBool(); }));
  auto* audioList = qobject_cast<QQuickItem*>(findAnywhere("audio-list"));
  ASSERT_NE(audioList, nullptr);
  ASSERT_TRUE(test::waitFor([&] { return audioList->hasActiveFocus(); }));
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  ASSERT_EQ(engine_->audioChoices.size(), 1u);
  EXPECT_EQ(engine_->audioChoices[0].id, QStringLiteral("2"));
  EXPECT_TRUE(test::waitFor([&] { return !sheet->property("visible").toBool(); }));
}

TEST_F(PlayerScreenQmlTest, StreamInformationSheetOpensWithItsRows) {
  play(channel("c1"));
  // The size is set before the sheet opens so its rows are built from known diagnostics; only the
  // opening itself is checked.
  engine_->diagnosticsValue.width = 320;
  engine_->diagnosticsValue.height = 240;
  model_->overlay()->chooseMore(QStringLiteral("info"));
  auto* sheet = findAnywhere("stream-info-sheet");
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(test::waitFor([&] { return sheet->property("opened").toBool(); }));
}

// Once the error view shows, Try again takes focus. Invoking its clicked signal opens the stream
// exactly once more.
TEST_F(PlayerScreenQmlTest, ErrorViewOffersTryAgain) {
  play(channel("c1"));
  ASSERT_TRUE(failUntilTheErrorShows());
  auto* error = find("error-view");
  EXPECT_TRUE(error->isVisible());
  EXPECT_TRUE(test::waitFor([&] { return focusedName() == QStringLiteral("try-again"); }));
  const auto opened = engine_->opened.size();
  QMetaObject::invokeMethod(find("try-again"), "clicked");
  drainEvents();
  EXPECT_EQ(engine_->opened.size(), opened + 1);
}

// The error view's buttons take Return, Enter and Space, whether or not the
// controls (hidden under the error view) were last shown.
TEST_F(PlayerScreenQmlTest, TheErrorViewsButtonsTakeReturnAndSpaceWithTheControlsHidden) {
  // For each key, the controls are hidden first, so only the error view's handling can act on the
  // key. Try again must reopen the stream. After playback recovers, focus must rest on the page
  // itself, not on a hidden button. The error is then brought back so the next key starts from the
  // same state.
  play(channel("c1"));
  ASSERT_TRUE(failUntilTheErrorShows());
  ASSERT_TRUE(test::waitFor([&] { return focusedName() == QStringLiteral("try-again"); }));
  for (const int k : {int(Qt::Key_Return), int(Qt::Key_Space)}) {
    SCOPED_TRACE(k);
    if (model_->overlayVisible()) model_->toggleOverlay();
    ASSERT_FALSE(model_->overlayVisible());
    engine_->playOnOpen = false;
    const auto opened = engine_->opened.size();
    key(k);
    EXPECT_EQ(engine_->opened.size(), opened + 1) << "Try again tried again";
    // Playing again, the keyboard is on nothing hidden: the page, as when it opened.
    engine_->report({.status = PlaybackStatus::playing});
    ASSERT_TRUE(test::waitFor([&] { return !find("error-view")->isVisible(); }));
    EXPECT_EQ(view_.activeFocusItem(), page_.get()) << focusedName().toStdString();
    ASSERT_TRUE(failUntilTheErrorShows());
    ASSERT_TRUE(test::waitFor([&] { return focusedName() == QStringLiteral("try-again"); }));
  }
}

// While a live stream is awaited the spinner stands where Play/Pause is: the
// keys pass over the hidden button.
TEST_F(PlayerScreenQmlTest, TheKeysPassOverTheLivePlayButtonWhileTheStreamIsAwaited) {
  // With playOnOpen off the stream stays awaited, so the live play/pause button is hidden. Four
  // Tabs starting from player-back never land on it. Once playing is reported it shows, and it
  // must be reached within four Tabs.
  engine_->playOnOpen = false;
  play(channel("c1"));
  ASSERT_FALSE(find("live-play-pause")->isVisible());
  model_->showOverlay();
  find("player-back")->forceActiveFocus(Qt::TabFocusReason);
  for (int i = 0; i < 4; ++i) {
    key(Qt::Key_Tab);
    EXPECT_NE(focusedName(), QStringLiteral("live-play-pause")) << "Tab " << i + 1;
  }
  engine_->report({.status = PlaybackStatus::playing});
  ASSERT_TRUE(test::waitFor([&] { return find("live-play-pause")->isVisible(); }));
  bool reached = false;
  for (int i = 0; i < 4 && !reached; ++i) {
    key(Qt::Key_Tab);
    reached = focusedName() == QStringLiteral("live-play-pause");
  }
  EXPECT_TRUE(reached) << "a stop again once it shows";
}

// A film that failed: Left and Right move between the error view's buttons,
// they seek nothing.
TEST_F(PlayerScreenQmlTest, AFilmsErrorViewTakesLeftAndRightForItsButtons) {
  // Plays episode e1, fetched from the VOD repository; test::runTask runs each task to completion
  // before the next line. On a film's error view, Left and Right move between try-again and
  // error-back, and no seek is recorded.
  const auto episode = test::runTask(container_->read(vodRepositoryProvider)->getEpisode("e1"));
  test::runTask(session().playEpisode(*episode));
  drainEvents();
  ASSERT_TRUE(failUntilTheErrorShows());
  ASSERT_TRUE(test::waitFor([&] { return focusedName() == QStringLiteral("try-again"); }));
  key(Qt::Key_Right);
  EXPECT_EQ(focusedName(), QStringLiteral("error-back"));
  key(Qt::Key_Left);
  EXPECT_EQ(focusedName(), QStringLiteral("try-again"));
  EXPECT_TRUE(engine_->seeks.empty());
}

}  // namespace
}  // namespace kelv
