// Every dialog, sheet and menu of the shell's pages with the keyboard alone,
// in English and Arabic, on a large and a small window: opened from the
// control that has the keyboard, each shows its first focus with the focus
// ring, the arrows move over its controls, Escape closes it and the keyboard
// goes back to the opener, ringed. Each is saved under build/tests/screens/
// for a person to look at.
#include "support/popup_walk.h"
#include "domain/repositories/repository_providers.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "features/multiscreen/application/multi_screen_controller.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/domain/pin_hash.h"
#include "features/settings/application/parental_control_controller.h"
#include "shell_app.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/loopback_http_server.h"

#include <QTest>

#include <functional>
#include <vector>

namespace kelv {
namespace {

struct Sheet {
  test::PopupWalk walk;
  const char* location;  // where it is opened
  QString opener;        // has the keyboard when the keys are pressed
  int onlyWidth = 0;     // a control of that window width only
  // With the page shown, before the opener takes the keyboard: what the user does first.
  std::function<void(test::ScreenWindow&)> fill = {};
  // With the keyboard on the opener, in place of keys: what opens it by itself.
  std::function<void()> happen = {};
};

struct Window {
  const char* language;
  QSize size;
};

using Keys = std::vector<Qt::Key>;

class PopupWalkTest : public ::testing::TestWithParam<Window> {
 protected:
  void SetUp() override {
    Profile me;
    me.id = "me";
    me.name = "Me";
    app().container->set(activeProfileProvider, std::optional<Profile>(me));
    test::useLanguage(*app().container, GetParam().language);
  }
  void TearDown() override { test::useLanguage(*app().container, "en"); }

  static test::ShellApp& app() { return test::shellApp(); }

  void walk(const Sheet& sheet) {
    const Window& where = GetParam();
    if (sheet.onlyWidth && sheet.onlyWidth != where.size.width()) return;
    SCOPED_TRACE(std::string(sheet.walk.popup) + " from " + sheet.opener.toStdString() + " on " +
                 sheet.location);
    app().router().go(QString::fromLatin1(sheet.location));
    test::ScreenWindow screen(*app().container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {},
                              where.size);
    screen.window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen.window));
    if (sheet.fill) {
      ASSERT_NO_FATAL_FAILURE(sheet.fill(screen));
    }
    QQuickItem* opener = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (opener = screen.shown(sheet.opener)) != nullptr; }, 5000))
        << "the opener is not shown";
    test::drainEvents();
    test::ScreenWindow::scrollTo(opener);
    // As the keyboard arrives on it.
    opener->forceActiveFocus(Qt::TabFocusReason);
    if (sheet.happen) sheet.happen();
    test::PopupWalk walk = sheet.walk;
    const QString language = QString::fromLatin1(where.language == std::string("ar") ? "arabic" : "english");
    if (walk.first.contains(QLatin1String("%1"))) walk.first = walk.first.arg(language);
    if (walk.back.isEmpty()) walk.back = sheet.opener;
    test::walkPopup(screen, walk,
                    QStringLiteral("popup-%1-%2-%3")
                        .arg(QString::fromLatin1(sheet.walk.popup), QString::fromLatin1(where.language))
                        .arg(where.size.width()));
  }
};

TEST_P(PopupWalkTest, EveryPopupShowsItsFocusMovesAndGivesItBack) {
  app().container->set(selectedLiveCategoryProvider, std::optional<std::string>("news"));
  // A group with a channel in it, a channel with a programme on air, and a
  // server for the connection test.
  const CustomGroup group =
      test::runTask(app().container->read(libraryRepositoryProvider)->createGroup("me", "Walk"));
  test::runTask(
      app().container->read(libraryRepositoryProvider)->addToGroup(group.id, {ContentType::channel, "n1"}));
  const QString groupMenu = QStringLiteral("groupMenu-") + QString::fromStdString(group.id);
  // From a channel's actions to "New group", below every group.
  Keys toNewGroup{Qt::Key_Menu, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return};
  const auto groups = test::runTask(app().container->read(libraryRepositoryProvider)->getGroups("me"));
  toNewGroup.insert(toNewGroup.end(), groups.size(), Qt::Key_Down);
  toNewGroup.push_back(Qt::Key_Return);
  const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  app().data.seed([now](SQLite::Database& db) {
    test::seedCategory(db, {.id = "walk", .name = "Walk", .sortIndex = 9});
    test::seedChannel(db,
                      {.id = "w1", .name = "Walker", .categoryId = "walk", .number = 90, .tvgId = "w1.tv"});
    test::seedProgram(db, {.tvgId = "w1.tv",
                           .startMs = (now - std::chrono::minutes(10)).time_since_epoch().count(),
                           .endMs = (now + std::chrono::minutes(50)).time_since_epoch().count(),
                           .title = "On air"});
  });
  test::LoopbackHttpServer server;
  server.route("/list.m3u", test::LoopbackResponse::ok("#EXTM3U\n"));
  const auto typeUrl = [&server](test::ScreenWindow& screen) {
    ASSERT_TRUE(screen.click(QStringLiteral("sourceM3uUrl")));
    QQuickItem* field = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (field = screen.shown(QStringLiteral("urlField"))) != nullptr; }));
    ASSERT_TRUE(screen.click(field->property("input").value<QQuickItem*>()));
    for (const QChar c : server.url(QStringLiteral("/list.m3u")).toString())
      QTest::keyClick(&screen.window, c.toLatin1());
  };

  const auto withPin = [](test::ScreenWindow&) {
    app().container->set(parentalUnlockedProvider, false);
    test::runTask(
        app().container->notifier(parentalControlProvider).update([](const ParentalControlSettings& s) {
          return s.copyWith({.pinHash = hashPin("1234")});
        }));
  };

  const Sheet sheets[] = {
      // Live TV: a channel's actions and the group dialogs they lead to; the categories.
      {{"channelActions", Keys{Qt::Key_Menu}, "pinAction", "hideAction"}, "/live", "channel-n1"},
      {{"addToGroupDialog", Keys{Qt::Key_Menu, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "*", "*"},
       "/live",
       "channel-n1"},
      {{"groupNamePrompt", toNewGroup, "groupNameField", "groupNameCancel"}, "/live", "channel-n1"},
      {{"categorySortMenu", Keys{Qt::Key_Return}, "sortProvider", "sortAlphabetical"},
       "/live",
       "category-sort",
       1280},
      // On the current category, whichever the page was left on.
      {{"categorySheet", Keys{Qt::Key_Return}, "*", "*"}, "/live", "category-selector", 900},
      // Settings.
      {{"languagePicker", Keys{Qt::Key_Return}, "language-%1", "*"}, "/settings", "language-tile"},
      {{"subtitle-settings-sheet", Keys{Qt::Key_Return}, "size-slider", "opacity-slider"},
       "/settings",
       "subtitleAppearanceRow"},
      {{"ad-privacy-sheet", Keys{Qt::Key_Return}, "privacy-choices", nullptr},
       "/settings",
       "settings-ad-privacy"},
      {{"playlistMenu", Keys{Qt::Key_Return}, "toggleItem", "renameItem"}, "/settings", "menuButton"},
      {{"renameDialog", Keys{Qt::Key_Return, Qt::Key_Down, Qt::Key_Return}, "renameField", "*"},
       "/settings",
       "menuButton"},
      {{"intervalDialog", Keys{Qt::Key_Return, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "interval-0",
        "interval-1"},
       "/settings",
       "menuButton"},
      {{"deletePlaylistDialog",
        Keys{Qt::Key_Return, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "cancelButton",
        "deleteButton"},
       "/settings",
       "menuButton"},
      {{"profileDialog", Keys{Qt::Key_Return}, "nameField", "*"}, "/settings", "addProfileRow"},
      {{"profileDialog", Keys{Qt::Key_Return}, "nameField", "*"}, "/settings", "editProfileButton"},
      {{"deleteProfileDialog", Keys{Qt::Key_Return}, "cancelButton", "deleteButton"},
       "/settings",
       "deleteProfileButton"},
      {{"setPinDialog", Keys{Qt::Key_Return}, "newPinField", "confirmPinField"},
       "/settings",
       "setupParentalRow"},
      // With a PIN: its prompt, and the locked categories behind it.
      {{"pinDialog", Keys{Qt::Key_Return}, "pinField", nullptr}, "/settings", "changePinRow", 0, withPin},
      {{"lockedCategoriesDialog",
        Keys{Qt::Key_Return, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_Return}, "lockedCategory-0",
        "lockedCategory-1"},
       "/settings",
       "lockedCategoriesRow",
       0,
       withPin},
      // Favourites.
      {{"groupNamePrompt", Keys{Qt::Key_Return}, "groupNameField", "groupNameCancel"},
       "/favorites",
       "newGroupButton"},
      {{"groupMenu", Keys{Qt::Key_Return}, "renameGroupItem", "deleteGroupItem"}, "/favorites", groupMenu},
      {{"renameGroupDialog", Keys{Qt::Key_Return, Qt::Key_Return}, "renameGroupField", "*"},
       "/favorites",
       groupMenu},
      {{"confirmDeleteDialog", Keys{Qt::Key_Return, Qt::Key_Down, Qt::Key_Return}, "cancelButton",
        "deleteButton"},
       "/favorites",
       groupMenu},
      // Movies, the guide, a new playlist.
      {{"sortMenu", Keys{Qt::Key_Return}, "*", "*"}, "/movies", "sortButton"},
      {{"programSheet", Keys{Qt::Key_Return}, "watchLiveButton", nullptr},
       "/guide",
       "guideCell-w1-0",
       0,
       [](test::ScreenWindow&) {
         app().container->set(selectedLiveCategoryProvider, std::optional<std::string>("walk"));
       }},
      {{"connectionTestDialog", Keys{Qt::Key_Return}, "closeButton", nullptr},
       "/playlists/add",
       "testConnectionButton",
       0,
       typeUrl},
      // Multi-screen.
      {{"channelPicker", Keys{Qt::Key_Return}, "picker-n1", "*"}, "/multiscreen", "tile-0"},
      {{"tileMenu", Keys{Qt::Key_Menu}, "tile-menu-change", nullptr}, "/multiscreen", "tile-0"},
      {{"qualityMenu", Keys{Qt::Key_Return}, "quality-0", "quality-1"}, "/multiscreen", "quality-menu"},
      {{"moreMenu", Keys{Qt::Key_Return}, "muteAll", "single"}, "/multiscreen", "multiscreen-more"},
      // Four screens: the warning first, once.
      {{"bandwidthWarning", Keys{Qt::Key_4}, "bandwidthUnderstood", nullptr}, "/multiscreen", "tile-0"},
      // A refresh that finds no password asks for it over the page.
      {{"passwordPromptDialog", Keys{}, "passwordPromptField", "*"},
       "/live",
       "channel-w1",
       0,
       {},
       [] {
         app().container->set(passwordNeededProvider, std::set<std::string>{"p1"});
         app().container->set(passwordPromptProvider, std::set<std::string>{"p1"});
       }},
      // The profile gate.
      {{"profileDialog", Keys{Qt::Key_Return}, "nameField", "*"}, "/profiles", "addProfileTile"},
  };
  for (const Sheet& sheet : sheets) {
    walk(sheet);
    if (HasFatalFailure()) break;
  }

  test::runTask(app().container->read(libraryRepositoryProvider)->deleteGroup(group.id));
  app().data.seed([](SQLite::Database& db) {
    db.exec("DELETE FROM channels WHERE category_id = 'walk'");
    db.exec("DELETE FROM categories WHERE id = 'walk'");
    db.exec("DELETE FROM epg_programs WHERE tvg_id = 'w1.tv'");
  });
  app().container->set(selectedLiveCategoryProvider, std::optional<std::string>("news"));
  app().container->invalidate(liveChannelsProvider);
  app().container->notifier(multiScreenControllerProvider).setLayout(1);
  test::runTask(
      app().container->notifier(parentalControlProvider).update([](const ParentalControlSettings& s) {
        return s.copyWith({.clearPin = true});
      }));
  app().container->set(parentalUnlockedProvider, false);
  app().container->set(passwordNeededProvider, std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Windows, PopupWalkTest,
                         ::testing::Values(Window{"en", {1280, 800}}, Window{"ar", {1280, 800}},
                                           Window{"en", {900, 600}}, Window{"ar", {900, 600}}),
                         [](const auto& info) {
                           return std::string(info.param.language) + "_" +
                                  std::to_string(info.param.size.width());
                         });

}  // namespace
}  // namespace kelv
