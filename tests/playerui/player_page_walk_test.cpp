// The player page on the app's stage, driven as a viewer drives it: the mouse
// at the centre of named controls, keys to whatever has the focus, in English
// and Arabic. Every popup of the page is opened and closed each way, then the
// page must still answer Space, Up and Escape. Screens land in
// build/tests/screens/player-*.png.
#include "support/player_page_fixture.h"
#include "support/popup_walk.h"
#include "support/screen_window.h"
#include "support/wait.h"

#include "features/settings/application/settings_controller.h"
#include "l10n/l10n.h"

#include <QTest>

#include <functional>

namespace kelv {
namespace {

using test::drainEvents;

const QString kPage = QStringLiteral("qrc:/qt/qml/Kelv/features/player/presentation/PlayerScreen.qml");
// Below the top bar, above every sheet, beside every menu and dialog.
constexpr QPoint kEmptyVideo{640, 100};

enum class Close { escape, clickOutside, choice };

struct PopupCase {
  const char* name;
  // A catch-up replay (with its duration) shows the control row;
  // live shows only the top bar and the large play control.
  bool replay;
  // Clicked in turn to open the popup.
  std::vector<const char*> opening;
  const char* popup;
  Close close;
  // The control clicked as the choice.
  const char* choice = nullptr;
};

const PopupCase kPopups[] = {
    {"more menu, Escape", false, {"player-more"}, "player-more-menu", Close::escape},
    {"more menu, click outside", false, {"player-more"}, "player-more-menu", Close::clickOutside},
    {"more menu, a choice", false, {"player-more"}, "player-more-menu", Close::choice, "option-mute"},
    {"stream information, Escape", false, {"player-more", "option-info"}, "stream-info-sheet", Close::escape},
    {"stream information, click outside",
     false,
     {"player-more", "option-info"},
     "stream-info-sheet",
     Close::clickOutside},
    {"sleep timer, Escape", false, {"player-more", "option-sleep"}, "sleep-timer-dialog", Close::escape},
    {"sleep timer, click outside",
     false,
     {"player-more", "option-sleep"},
     "sleep-timer-dialog",
     Close::clickOutside},
    {"sleep timer, a choice",
     false,
     {"player-more", "option-sleep"},
     "sleep-timer-dialog",
     Close::choice,
     "sleep-15"},
    {"live tracks sheet, Escape", false, {"player-more", "option-tracks"}, "track-sheet", Close::escape},
    {"live tracks sheet, a choice",
     false,
     {"player-more", "option-tracks"},
     "track-sheet",
     Close::choice,
     "audio-2"},
    {"audio & subtitles button, Escape", true, {"player-tracks"}, "track-sheet", Close::escape},
    {"audio & subtitles button, click outside", true, {"player-tracks"}, "track-sheet", Close::clickOutside},
    {"audio & subtitles button, a choice",
     true,
     {"player-tracks"},
     "track-sheet",
     Close::choice,
     "subtitle-s1"},
    {"speed menu, Escape", true, {"player-speed"}, "speed-menu", Close::escape},
    {"speed menu, a choice", true, {"player-speed"}, "speed-menu", Close::choice, "option-1.5"},
    {"display menu, click outside", true, {"player-display-menu"}, "display-menu", Close::clickOutside},
    {"display menu, a choice", true, {"player-display-menu"}, "display-menu", Close::choice, "option-fill"},
    {"replay more menu, Escape", true, {"player-more"}, "player-more-menu", Close::escape},
};

class PlayerPageWalkTest : public test::PlayerPageFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  // The app's setting, not only the current language: each page's app
  // context applies the setting when it starts.
  void SetUp() override {
    const AppLanguage language = arabic() ? AppLanguage::arabic : AppLanguage::english;
    container_->notifier(settingsProvider).update([language](const AppSettings& s) {
      AppSettings next = s;
      next.appLanguage = language;
      return next;
    });
    ASSERT_TRUE(L10n::setCurrentLanguage(QString::fromLatin1(GetParam())));
  }
  void TearDown() override { L10n::setCurrentLanguage(QStringLiteral("en")); }

  bool arabic() const { return QString::fromLatin1(GetParam()) == QStringLiteral("ar"); }

  // Channel One playing on a freshly opened page, with an audio and a
  // subtitle choice; `replay` plays a catch-up replay of it, with a duration.
  std::unique_ptr<test::ScreenWindow> openPage(bool replay) {
    if (router_->location() != QStringLiteral("/player")) router_->push(QStringLiteral("/player"));
    if (replay) {
      test::runTask(session().playReplay(channel("c1")));
    } else {
      play(channel("c1"));
    }
    engine_->report(
        {.audioTracks = std::vector<MediaTrack>{{QStringLiteral("1"), QStringLiteral("Main"), {}},
                                                {QStringLiteral("2"), {}, QStringLiteral("ger")}},
         .subtitleTracks = std::vector<MediaTrack>{{QStringLiteral("s1"), QStringLiteral("English"), {}}},
         .activeAudioTrack = MediaTrack{QStringLiteral("1"), {}, {}}});
    if (replay) engine_->report({.duration = std::chrono::minutes(30)});
    auto page = std::make_unique<test::ScreenWindow>(*container_, kPage, QVariantMap{}, QSize{1280, 800});
    drainEvents();
    return page;
  }
  static PlayerScreenModel* modelOf(test::ScreenWindow& page) {
    return page.item ? page.item->property("model").value<PlayerScreenModel*>() : nullptr;
  }
  // Waits for the named control to show, then clicks its centre.
  static ::testing::AssertionResult clickWhenShown(test::ScreenWindow& page, const char* name) {
    // Menus rebuild their rows: the one on screen, not one on its way out.
    const auto shownItem = [&]() -> QQuickItem* {
      for (QObject* each :
           test::ScreenWindow::findAllIn(page.window.contentItem(), QString::fromLatin1(name))) {
        auto* item = qobject_cast<QQuickItem*>(each);
        if (item && item->isVisible() && item->width() > 0) return item;
      }
      return nullptr;
    };
    if (!test::waitFor([&] { return shownItem() != nullptr; }, 5000)) {
      return ::testing::AssertionFailure() << "'" << name << "' never showed";
    }
    drainEvents();
    return page.click(shownItem());
  }
  static bool isOpen(QObject* popup) { return popup && popup->property("opened").toBool(); }
  static bool settled(QObject* popup) {
    const QVariant position = popup->property("position");  // sheets slide in
    // An animation may stop a rounding error short of its end value.
    const auto atOne = [](const QVariant& value) { return qAbs(value.toReal() - 1.0) < 1e-6; };
    return atOne(popup->property("opacity")) && atOne(popup->property("scale")) &&
           (!position.isValid() || atOne(position));
  }
  // Tooltips on screen: the popup items of tooltips that show.
  static int shownToolTips(test::ScreenWindow& page) {
    int shown = 0;
    QList<QQuickItem*> queue{page.window.contentItem()};
    while (!queue.isEmpty()) {
      QQuickItem* item = queue.takeFirst();
      if (item->inherits("QQuickPopupItem") && item->parent() && item->parent()->inherits("QQuickToolTip") &&
          item->isVisible()) {
        ++shown;
      }
      queue.append(item->childItems());
    }
    return shown;
  }
  static bool isClosed(QObject* popup) { return popup && !popup->property("visible").toBool(); }
};

TEST_P(PlayerPageWalkTest, AfterEveryPopupClosesSpacePausesUpZapsAndEscapeLeaves) {
  for (const PopupCase& c : kPopups) {
    SCOPED_TRACE(c.name);
    auto page = openPage(c.replay);
    PlayerScreenModel* model = modelOf(*page);
    ASSERT_NE(model, nullptr);

    for (const char* control : c.opening) ASSERT_TRUE(clickWhenShown(*page, control));
    auto* popup = page->find<QObject>(QString::fromLatin1(c.popup));
    ASSERT_NE(popup, nullptr);
    KELV_WAIT_TRUE(isOpen(popup));
    EXPECT_EQ(popup->property("mirrored").toBool(), arabic()) << "the popup takes the page's direction";

    switch (c.close) {
      case Close::escape:
        QTest::keyClick(&page->window, Qt::Key_Escape);
        break;
      case Close::clickOutside:
        QTest::mouseMove(&page->window, kEmptyVideo);
        QTest::mouseClick(&page->window, Qt::LeftButton, Qt::NoModifier, kEmptyVideo);
        break;
      case Close::choice:
        ASSERT_TRUE(clickWhenShown(*page, c.choice));
        break;
    }
    KELV_WAIT_TRUE(isClosed(popup));
    ASSERT_TRUE(model->shown()) << "closing the popup left the page on screen";

    const int toggles = engine_->toggles;
    QTest::keyClick(&page->window, Qt::Key_Space);
    KELV_WAIT_EQ(engine_->toggles, toggles + 1);
    const auto opened = engine_->opened.size();
    QTest::keyClick(&page->window, Qt::Key_Up);
    EXPECT_TRUE(waitForChannel("c2", 20000))
        << "Up zapped: playing " << playingId() << ", opened " << engine_->opened.size() - opened
        << ", overlay " << model->overlayVisible();
    QTest::keyClick(&page->window, Qt::Key_Escape);
    KELV_WAIT_EQ(router_->location(), QStringLiteral("/home"));
    // Leaving stops the session; the next case starts after that, not during.
    KELV_WAIT_TRUE(!sessionState().nowPlaying.has_value());
  }
}

TEST_P(PlayerPageWalkTest, AudioAndSubtitlesButtonOpensItsSheetAtTheFirstClick) {
  auto page = openPage(true);
  auto* sheet = page->find<QObject>(QStringLiteral("track-sheet"));
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(clickWhenShown(*page, "player-tracks"));
  KELV_WAIT_TRUE(isOpen(sheet));
  EXPECT_TRUE(page->find<QQuickItem>(QStringLiteral("audio-2"))->isVisible());
  page->grab(QStringLiteral("player-tracks-%1").arg(QString::fromLatin1(GetParam())));
}

// With the controls showing, Enter acts on the focused control, as Space on
// it would: the more menu opens and the playback is left alone.
TEST_P(PlayerPageWalkTest, EnterOnAShownControlActsOnIt) {
  auto page = openPage(false);
  PlayerScreenModel* model = modelOf(*page);
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(model->overlayVisible());
  auto* more = page->find<QQuickItem>(QStringLiteral("player-more"));
  ASSERT_NE(more, nullptr);
  more->forceActiveFocus();
  const int toggles = engine_->toggles;
  QTest::keyClick(&page->window, Qt::Key_Return);
  auto* menu = page->find<QObject>(QStringLiteral("player-more-menu"));
  ASSERT_NE(menu, nullptr);
  KELV_WAIT_TRUE(isOpen(menu));
  EXPECT_EQ(engine_->toggles, toggles);
}

TEST_P(PlayerPageWalkTest, TenUpPressesWithTheOverlayShowingGiveTenZaps) {
  auto page = openPage(false);
  PlayerScreenModel* model = modelOf(*page);
  ASSERT_NE(model, nullptr);
  const auto opened = engine_->opened.size();
  const char* order[] = {"c2", "c12", "c50", "c1"};
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(model->overlayVisible()) << "press " << i + 1;
    QTest::keyClick(&page->window, Qt::Key_Up);
    ASSERT_TRUE(waitForChannel(order[i % 4], 20000)) << "press " << i + 1;
  }
  EXPECT_EQ(engine_->opened.size(), opened + 10);

  // Once the viewer moves into the controls, Up and Down move along them.
  QTest::keyClick(&page->window, Qt::Key_Right);
  QTest::keyClick(&page->window, Qt::Key_Up);
  drainEvents();
  EXPECT_EQ(engine_->opened.size(), opened + 10);
}

TEST_P(PlayerPageWalkTest, ThePointerShowsTheControlsAndAHiddenControlTakesNoClick) {
  auto page = openPage(true);
  PlayerScreenModel* model = modelOf(*page);
  ASSERT_NE(model, nullptr);
  model->toggleOverlay();
  ASSERT_FALSE(model->overlayVisible());

  auto* back = page->find<QQuickItem>(QStringLiteral("player-back"));
  ASSERT_NE(back, nullptr);
  const QPoint onBack = back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint();
  QTest::mouseMove(&page->window, onBack);
  KELV_WAIT_TRUE(model->overlayVisible());
  // Platforms without hover effects (offscreen) show no tooltips at all.
  const bool hovers = back->property("hoverEnabled").toBool();
  if (hovers) {
    KELV_WAIT_EQ(shownToolTips(*page), 1);  // Back
  }

  // The controls hide under the resting pointer: no tooltip stays behind.
  model->toggleOverlay();
  ASSERT_FALSE(model->overlayVisible());
  if (hovers) {
    KELV_WAIT_EQ(shownToolTips(*page), 0);
  }
  // Where the hidden back button sits, a click only shows the controls.
  const QString location = router_->location();
  QTest::mouseClick(&page->window, Qt::LeftButton, Qt::NoModifier, onBack);
  EXPECT_TRUE(model->overlayVisible());
  EXPECT_EQ(router_->location(), location);
  QTest::mouseClick(&page->window, Qt::LeftButton, Qt::NoModifier, onBack);
  KELV_WAIT_EQ(router_->location(), QStringLiteral("/home"));
}

TEST_P(PlayerPageWalkTest, EveryPopupFollowsTheLanguageDirection) {
  const QString lang = QString::fromLatin1(GetParam());
  struct Shot {
    const char* name;
    bool replay;
    std::vector<const char*> opening;
    const char* popup;
  };
  const Shot shots[] = {
      {"more", false, {"player-more"}, "player-more-menu"},
      {"info", false, {"player-more", "option-info"}, "stream-info-sheet"},
      {"sleep", false, {"player-more", "option-sleep"}, "sleep-timer-dialog"},
      {"tracks", true, {"player-tracks"}, "track-sheet"},
      {"display", true, {"player-display-menu"}, "display-menu"},
  };
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.name);
    auto page = openPage(s.replay);
    engine_->diagnosticsValue.width = 1920;
    engine_->diagnosticsValue.height = 1080;
    for (const char* control : s.opening) ASSERT_TRUE(clickWhenShown(*page, control));
    auto* popup = page->find<QObject>(QString::fromLatin1(s.popup));
    KELV_WAIT_TRUE(isOpen(popup));
    EXPECT_EQ(popup->property("mirrored").toBool(), arabic());
    // The opening transition has settled.
    KELV_WAIT_TRUE(settled(popup));
    page->grab(QStringLiteral("player-%1-%2").arg(QString::fromLatin1(s.name), lang));
  }

  // The top bar: the back arrow on the reading side, the title beside it.
  auto page = openPage(false);
  auto* back = page->find<QQuickItem>(QStringLiteral("player-back"));
  auto* title = page->find<QQuickItem>(QStringLiteral("player-title"));
  auto* more = page->find<QQuickItem>(QStringLiteral("player-more"));
  ASSERT_TRUE(back && title && more);
  const auto sceneX = [](QQuickItem* item) { return item->mapToScene(QPointF(0, 0)).x(); };
  EXPECT_EQ(sceneX(back) > sceneX(more), arabic());
  const int alignRight = 2;  // Text.AlignRight
  EXPECT_EQ(title->property("effectiveHorizontalAlignment").toInt() == alignRight, arabic())
      << "the title starts beside the back arrow";
}

// Every popup of the page with the keyboard alone: from the control that
// has the keyboard, its first entry shows the focus ring, the arrows move,
// Escape closes it and the keyboard is back on the control, ringed.
TEST_P(PlayerPageWalkTest, EveryPopupGoesByTheKeyboard) {
  const struct {
    bool replay;
    const char* opener;
    test::PopupWalk walk;
  } popups[] = {
      {false, "player-more", {"player-more-menu", {Qt::Key_Return}, "option-tracks", "*"}},
      {false, "player-more", {"track-sheet", {Qt::Key_Return, Qt::Key_Return}, "audio-1", "audio-2"}},
      {false,
       "player-more",
       {"sleep-timer-dialog",
        {Qt::Key_Return, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
        "sleep-0",
        "sleep-15"}},
      // A menu of choices opens on the current one: Enter there changes nothing.
      {true, "player-speed", {"speed-menu", {Qt::Key_Return}, "option-1", "*"}},
      {true, "player-display-menu", {"display-menu", {Qt::Key_Return}, "*", "*"}},
  };
  for (const auto& popup : popups) {
    SCOPED_TRACE(popup.walk.popup);
    auto page = openPage(popup.replay);
    auto* opener = page->find<QQuickItem>(QString::fromLatin1(popup.opener));
    ASSERT_NE(opener, nullptr);
    page->window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page->window));
    opener->forceActiveFocus(Qt::TabFocusReason);
    test::PopupWalk walk = popup.walk;
    walk.back = QString::fromLatin1(popup.opener);
    test::walkPopup(
        *page, walk,
        QStringLiteral("player-popup-%1-%2").arg(QString::fromLatin1(popup.walk.popup), GetParam()));
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, PlayerPageWalkTest, ::testing::Values("en", "ar"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace kelv
