#include "app/app_shell_model.h"
#include "app/shell_layout.h"
#include "app/sidebar_destinations_model.h"
#include "core/theme/app_theme.h"
#include "features/profiles/application/active_profile.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/l10n.h"
#include "shell_app.h"
#include "support/focus_ring.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <string_view>

namespace kelv {
namespace {

TEST(ShellLayoutTest, SidebarCollapsesBelow900) {
  EXPECT_TRUE(ShellLayout::collapsed(899));
  EXPECT_EQ(ShellLayout::sidebarWidth(899), 76);
  EXPECT_FALSE(ShellLayout::collapsed(900));
  EXPECT_EQ(ShellLayout::sidebarWidth(900), 240);
}

TEST(ShellLayoutTest, BannerPlacementBySection) {
  struct Case {
    const char* location;
    const char* placement;  // empty: no banner
  } cases[] = {
      {"/home", "bannerHome"},
      {"/live", "bannerLive"},
      {"/movies", "bannerMovies"},
      {"/movies/detail/a b", "bannerMovies"},
      {"/series/detail/7", "bannerSeries"},
      {"/guide", ""},
      {"/search", ""},
      {"/favorites", ""},
      {"/settings", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShellLayout::bannerPlacementFor(QString::fromUtf8(c.location)).value_or(QString()),
              QString::fromUtf8(c.placement))
        << c.location;
  }
}

TEST(SidebarDestinationsTest, DetailPagesSelectTheirListAndLabelsFollowTheLanguage) {
  L10n::setCurrentLanguage(QStringLiteral("en"));
  SidebarDestinationsModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(model.rowCount(), 8);
  const auto at = [&model](int row, int role) { return model.data(model.index(row), role); };
  EXPECT_EQ(at(0, SidebarDestinationsModel::PathRole).toString(), QStringLiteral("/search"));
  EXPECT_EQ(at(7, SidebarDestinationsModel::PathRole).toString(), QStringLiteral("/settings"));

  model.setLocation(QStringLiteral("/movies/detail/42"));
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(at(row, SidebarDestinationsModel::SelectedRole).toBool(), row == 4) << row;
  }
  EXPECT_EQ(at(4, SidebarDestinationsModel::IconRole).toString(), QStringLiteral("movie"));
  EXPECT_EQ(at(5, SidebarDestinationsModel::IconRole).toString(), QStringLiteral("video_library_outlined"));

  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  L10n::setCurrentLanguage(QStringLiteral("de"));
  EXPECT_GE(changed.count(), 1);
  EXPECT_EQ(at(1, SidebarDestinationsModel::LabelRole).toString(), L10n::current().navHome());
  L10n::setCurrentLanguage(QStringLiteral("en"));
}

class AppShellModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Profile ann;
    ann.id = "p1";
    ann.name = "Ann";
    ann.avatarIndex = 3;
    app().container->set(activeProfileProvider, std::optional<Profile>(ann));
    app().router().go(QStringLiteral("/home"));
  }
  static test::ShellApp& app() { return test::shellApp(); }
};

TEST_F(AppShellModelTest, TappingADestinationGoesThereEvenWhenSelected) {
  AppShellModel model(*app().container);
  app().router().go(QStringLiteral("/movies/detail/9"));
  model.setLocation(app().router().location());
  model.open(QStringLiteral("/movies"));
  EXPECT_EQ(app().router().location(), QStringLiteral("/movies"));
  EXPECT_EQ(app().router().entries().size(), 1u) << "going replaces the stack";
}

TEST_F(AppShellModelTest, SwitchingProfileClearsItAndOpensTheGate) {
  AppShellModel model(*app().container);
  EXPECT_TRUE(model.hasProfile());
  EXPECT_EQ(model.profileName(), QStringLiteral("Ann"));
  QSignalSpy changed(&model, &AppShellModel::profileChanged);
  model.switchProfile();
  EXPECT_FALSE(model.hasProfile());
  EXPECT_EQ(model.profileName(), QString());
  EXPECT_GE(changed.count(), 1);
  EXPECT_EQ(app().router().location(), QStringLiteral("/profiles"));
}

TEST_F(AppShellModelTest, BannerNeedsASectionAndHeight480) {
  AppShellModel model(*app().container);
  model.setLocation(QStringLiteral("/home"));
  model.setWindowHeight(479);
  EXPECT_FALSE(model.showsBanner());
  model.setWindowHeight(480);
  EXPECT_TRUE(model.showsBanner());
  EXPECT_EQ(model.bannerPlacement(), QStringLiteral("bannerHome"));
  model.setLocation(QStringLiteral("/guide"));
  EXPECT_FALSE(model.showsBanner());
}

// The root view wraps shell pages in the shell and leaves root pages bare.
TEST_F(AppShellModelTest, RootViewShowsShellPagesInsideTheShell) {
  test::QmlWindow root(QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {}, {899, 600});
  ASSERT_NE(root.item, nullptr);
  auto* sidebar = root.find<QQuickItem>(QStringLiteral("sidebar"));
  ASSERT_NE(sidebar, nullptr);
  EXPECT_EQ(sidebar->width(), 76);
  auto* label = root.find<QQuickItem>(QStringLiteral("destinationLabel"));
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->isVisible()) << "the icon rail shows no labels";
  EXPECT_NE(root.find<QQuickItem>(QStringLiteral("shell-banner-bannerHome")), nullptr);

  root.resize({900, 479});
  KELV_WAIT_EQ(sidebar->width(), 240.0);
  EXPECT_EQ(root.find<QQuickItem>(QStringLiteral("shell-banner-bannerHome")), nullptr);

  // A root page covers the window; the shell page underneath is hidden.
  app().router().push(QStringLiteral("/notifications"));
  test::drainEvents();
  EXPECT_FALSE(sidebar->isVisible());
  app().router().pop();
}

// A page opened over another leaves the one under it as it was, and closing
// it gives that page the keyboard back where it was.
TEST_F(AppShellModelTest, APageOpenedOverAnotherKeepsItAndGivesTheKeyboardBack) {
  test::QmlWindow root(QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {}, {1280, 800});
  ASSERT_NE(root.item, nullptr);
  KELV_WAIT_TRUE(root.find<QQuickItem>(QStringLiteral("destination:/settings")) != nullptr);
  QPointer<QQuickItem> settings = root.find<QQuickItem>(QStringLiteral("destination:/settings"));
  root.window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&root.window));
  settings->forceActiveFocus();

  app().router().push(QStringLiteral("/notifications"));
  KELV_WAIT_TRUE(!settings->isVisible());
  EXPECT_FALSE(settings->hasActiveFocus());
  app().router().pop();
  KELV_WAIT_TRUE(settings && settings->isVisible());
  KELV_WAIT_TRUE(settings->hasActiveFocus());
}

TEST_F(AppShellModelTest, KeyboardOpensADestinationAndTheProfileButtonSwitches) {
  test::QmlWindow root(QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {}, {1280, 800});
  ASSERT_NE(root.item, nullptr);
  KELV_WAIT_TRUE(root.find<QQuickItem>(QStringLiteral("destination:/live")) != nullptr);
  auto* live = root.find<QQuickItem>(QStringLiteral("destination:/live"));
  live->forceActiveFocus();
  QTest::keyClick(&root.window, Qt::Key_Down);
  QTest::keyClick(&root.window, Qt::Key_Return);
  EXPECT_EQ(app().router().location(), QStringLiteral("/guide"));

  KELV_WAIT_TRUE(root.find<QQuickItem>(QStringLiteral("profileButton")) != nullptr);
  auto* profile = root.find<QQuickItem>(QStringLiteral("profileButton"));
  EXPECT_TRUE(profile->isVisible());
  profile->forceActiveFocus();
  QTest::keyClick(&root.window, Qt::Key_Return);
  EXPECT_EQ(app().router().location(), QStringLiteral("/profiles"));
  EXPECT_FALSE(app().container->read(activeProfileProvider).has_value());
}

// Up and Down run through the sidebar, from the first destination to the
// profile button, and stop at its ends: the keyboard never falls into the page.
TEST_F(AppShellModelTest, UpAndDownRunThroughTheSidebarAndStopAtItsEnds) {
  test::QmlWindow root(QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {}, {1280, 800});
  ASSERT_NE(root.item, nullptr);
  KELV_WAIT_TRUE(root.find<QQuickItem>(QStringLiteral("profileButton")) != nullptr &&
                 root.find<QQuickItem>(QStringLiteral("destination:/settings")) != nullptr);
  auto* first = root.find<QQuickItem>(QStringLiteral("destination:/search"));
  auto* last = root.find<QQuickItem>(QStringLiteral("destination:/settings"));
  auto* profile = root.find<QQuickItem>(QStringLiteral("profileButton"));
  auto* sidebar = root.find<QQuickItem>(QStringLiteral("sidebar"));
  ASSERT_TRUE(first && last && profile && sidebar);
  const auto inSidebar = [&] { return sidebar->isAncestorOf(root.window.activeFocusItem()); };

  first->forceActiveFocus();
  QTest::keyClick(&root.window, Qt::Key_Up);
  EXPECT_TRUE(first->hasActiveFocus()) << "the first destination ends the sidebar";
  QTest::keyClick(&root.window, Qt::Key_Down);
  EXPECT_TRUE(root.find<QQuickItem>(QStringLiteral("destination:/home"))->hasActiveFocus());

  profile->forceActiveFocus();
  QTest::keyClick(&root.window, Qt::Key_Down);
  EXPECT_TRUE(profile->hasActiveFocus()) << "the profile button ends the sidebar";
  for (int i = 0; i < 3 && !last->hasActiveFocus(); ++i) {
    QTest::keyClick(&root.window, Qt::Key_Up);
    EXPECT_TRUE(inSidebar());
  }
  EXPECT_TRUE(last->hasActiveFocus()) << "up from the profile button, past the bell when it shows";
}

// With the mouse, as a new user meets it: the sidebar reads its eight
// destinations (on screen and for a screen reader) and a click opens one.
TEST_F(AppShellModelTest, SidebarReadsItsDestinationsAndTheMouseOpensThem) {
  test::QmlWindow root(QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {}, {1280, 800});
  ASSERT_NE(root.item, nullptr);
  KELV_WAIT_TRUE(root.find<QQuickItem>(QStringLiteral("destination:/live")) != nullptr);
  EXPECT_EQ(test::QmlWindow::findAllIn(root.window.contentItem(), QStringLiteral("destinationLabel")).size(),
            8);
  EXPECT_TRUE(root.textsFit({QStringLiteral("destinationLabel"), QStringLiteral("profileName")}));
  auto* live = root.find<QQuickItem>(QStringLiteral("destination:/live"));
  EXPECT_EQ(live->property("label").toString(), L10n::current().navLiveTv());
  root.grab(QStringLiteral("shell"));

  ASSERT_TRUE(root.click(live));
  EXPECT_EQ(app().router().location(), QStringLiteral("/live"));
  ASSERT_TRUE(root.click(QStringLiteral("destination:/settings")));
  EXPECT_EQ(app().router().location(), QStringLiteral("/settings"));
}

// The root view takes its direction and motion from the settings as the
// Settings page stores them, and its sidebar still navigates either way.
TEST_F(AppShellModelTest, RootViewFollowsTheStoredLanguageAndReducedAnimations) {
  const auto store = [](AppLanguage language, bool reduce, AppThemeMode theme) {
    app().container->notifier(settingsProvider).update([=](const AppSettings& s) {
      return s.copyWith({.themeMode = theme, .reduceAnimations = reduce, .appLanguage = language});
    });
  };
  store(AppLanguage::english, false, AppThemeMode::dark);
  test::QmlWindow root(QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {}, {1280, 800});
  ASSERT_NE(root.item, nullptr);
  KELV_WAIT_TRUE(root.find<QQuickItem>(QStringLiteral("sidebar")) != nullptr);
  auto* background = root.find<QQuickItem>(QStringLiteral("stageBackground"));
  ASSERT_NE(background, nullptr);
  const auto sidebarLeft = [&root] {
    return root.find<QQuickItem>(QStringLiteral("sidebar"))->mapToScene(QPointF()).x();
  };
  EXPECT_EQ(sidebarLeft(), 0);

  // WHEN Arabic and fewer animations are chosen, THEN the window mirrors and
  // a theme change shows at once.
  store(AppLanguage::arabic, true, AppThemeMode::dark);
  EXPECT_EQ(L10n::instance().localeName(), QStringLiteral("ar"));
  EXPECT_TRUE(root.item->property("rightToLeft").toBool());
  KELV_WAIT_TRUE(sidebarLeft() > 640);
  store(AppLanguage::arabic, true, AppThemeMode::light);
  EXPECT_EQ(background->property("color").value<QColor>(), AppTheme::light().colors.background);
  ASSERT_TRUE(root.click(QStringLiteral("destination:/live")));
  EXPECT_EQ(app().router().location(), QStringLiteral("/live"));
  root.grab(QStringLiteral("root-view-ar"));

  // Back in English with animations, the theme eases in and the sidebar
  // returns to the left.
  store(AppLanguage::english, false, AppThemeMode::dark);
  EXPECT_NE(background->property("color").value<QColor>(), AppTheme::dark().colors.background);
  KELV_WAIT_EQ(background->property("color").value<QColor>(), AppTheme::dark().colors.background);
  KELV_WAIT_TRUE(sidebarLeft() == 0);
  ASSERT_TRUE(root.click(QStringLiteral("destination:/settings")));
  EXPECT_EQ(app().router().location(), QStringLiteral("/settings"));
  root.grab(QStringLiteral("root-view-en"));
}

// The keyboard between the sidebar and the pages, from where it really is,
// in both reading directions: Escape leaves a page for its own sidebar
// entry, so does the arrow at the page's leading edge, and the other arrow
// goes back into the page where the keyboard was; a page opened over
// another leaves by Escape as by its back button.
class ShellKeysTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    app().signIn("news");
    test::useLanguage(*app().container, GetParam());
    app().router().go(QStringLiteral("/home"));
  }
  void TearDown() override { test::useLanguage(*app().container, "en"); }
  static test::ShellApp& app() { return test::shellApp(); }
};

TEST_P(ShellKeysTest, EscapeAndTheLeadingArrowLeaveForThePagesEntryAndTheOtherArrowComesBack) {
  const bool arabic = std::string_view(GetParam()) == "ar";
  const Qt::Key towardsSidebar = arabic ? Qt::Key_Right : Qt::Key_Left;
  const Qt::Key intoPage = arabic ? Qt::Key_Left : Qt::Key_Right;
  test::QmlWindow root(QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {}, {1280, 800});
  ASSERT_NE(root.item, nullptr);
  root.window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&root.window));
  const auto focusIn = [&root](QQuickItem* item) {
    QQuickItem* focus = root.window.activeFocusItem();
    return item && focus && (focus == item || item->isAncestorOf(focus));
  };
  const auto key = [&root](Qt::Key k) { QTest::keyClick(&root.window, k); };
  const auto hasKeyboard = [&root](const char* name) {
    QQuickItem* item = root.shown(QString::fromLatin1(name));
    return item && item->hasActiveFocus();
  };
  // Into a page as a person gets there: Tab until the keyboard is in it.
  const auto tabIntoPage = [&] {
    for (int i = 0; i < 40 && !focusIn(root.shown(QStringLiteral("shellContent"))); ++i) key(Qt::Key_Tab);
    return focusIn(root.shown(QStringLiteral("shellContent")));
  };
  KELV_WAIT_TRUE(root.shown(QStringLiteral("profileButton")) != nullptr);
  ASSERT_TRUE(tabIntoPage());

  // Home: Escape from the page, not to the profile button.
  key(Qt::Key_Escape);
  KELV_WAIT_TRUE(test::keyboardOnDrawn(root.window, QStringLiteral("destination:/home")));

  // Live TV by the sidebar; a channel row; Escape and the leading arrow each
  // reach Live TV's entry at once, and the other arrow the same row again.
  key(Qt::Key_Down);
  ASSERT_TRUE(hasKeyboard("destination:/live"));
  key(Qt::Key_Return);
  EXPECT_EQ(app().router().location(), QStringLiteral("/live"));
  QQuickItem* list = nullptr;
  KELV_WAIT_TRUE((list = root.shown(QStringLiteral("channelList"))) != nullptr &&
                 list->property("count").toInt() >= 3);
  for (int i = 0; i < 40 && !focusIn(list); ++i) key(Qt::Key_Tab);
  ASSERT_TRUE(focusIn(list));
  KELV_WAIT_TRUE(focusIn(list->property("currentItem").value<QQuickItem*>()));
  key(Qt::Key_Down);
  const int row = list->property("currentIndex").toInt();
  ASSERT_GT(row, 0);
  for (const Qt::Key leave : {Qt::Key_Escape, towardsSidebar}) {
    // The arrows pass the category rail beside the list, both ways.
    const int steps = leave == Qt::Key_Escape ? 1 : 2;
    for (int i = 0; i < steps; ++i) key(leave);
    KELV_WAIT_TRUE(test::keyboardOnDrawn(root.window, QStringLiteral("destination:/live")));
    for (int i = 0; i < steps; ++i) key(intoPage);
    KELV_WAIT_TRUE(focusIn(list->property("currentItem").value<QQuickItem*>()));
    EXPECT_EQ(list->property("currentIndex").toInt(), row);
  }

  // The Guide: Escape reaches its own entry too.
  key(Qt::Key_Escape);
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  EXPECT_EQ(app().router().location(), QStringLiteral("/guide"));
  KELV_WAIT_TRUE(root.shown(QStringLiteral("guideNowButton")) != nullptr);
  ASSERT_TRUE(tabIntoPage());
  key(Qt::Key_Escape);
  KELV_WAIT_TRUE(test::keyboardOnDrawn(root.window, QStringLiteral("destination:/guide")));

  // Settings, then add playlist over it: Escape goes back as its back button.
  for (int i = 0; i < 8 && !hasKeyboard("destination:/settings"); ++i) key(Qt::Key_Down);
  key(Qt::Key_Return);
  EXPECT_EQ(app().router().location(), QStringLiteral("/settings"));
  ASSERT_TRUE(root.click(QStringLiteral("addPlaylistRow")));
  EXPECT_EQ(app().router().location(), QStringLiteral("/playlists/add"));
  KELV_WAIT_TRUE(root.shown(QStringLiteral("screenBackButton")) != nullptr);
  key(Qt::Key_Escape);
  KELV_WAIT_EQ(app().router().location(), QStringLiteral("/settings"));
}

INSTANTIATE_TEST_SUITE_P(Languages, ShellKeysTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace kelv
