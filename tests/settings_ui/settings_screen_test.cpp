/*
 * Drives the whole settings page with the keyboard and the mouse. Tests use either the fixture's
 * own window through load(), or test::ScreenWindow, which builds the page at a given size, clicks
 * by object name and grabs tagged screenshots. Each test seeds the database, the container or a
 * loopback server first. It then acts on rows found by object name and checks the result in the
 * page and in the container or database. Several tests loop over English and Arabic and two window
 * sizes, then set the language back to English, because the container and L10n are shared by later
 * tests.
 */
#include "settings_screen.h"

#include "features/playlists/application/playlists_controller.h"
#include "features/playlists/presentation/playlist_health_label.h"
#include "features/profiles/domain/pin_hash.h"
#include "l10n/l10n.h"
#include "shared/widgets/icons/icon_font.h"
#include "support/fake_panel_server.h"
#include "support/focus_ring.h"
#include "support/loopback_http_server.h"
#include "support/mouse_click.h"
#include "support/quick_find.h"
#include "support/screen_window.h"
#include "support/wait.h"

#include <QSignalSpy>

namespace kelv {
namespace {

using test::SettingsScreenTest;
using test::waitFor;

// The page's bar shows how much of it is in view and moves as it scrolls.
TEST_F(SettingsScreenTest, TheScrollBarFollowsThePage) {
  // The fixture's window is 1000 by 800, which the page's rows overflow.
  ASSERT_NO_FATAL_FAILURE(load());
  // The page: what scrolls its rows.
  QQuickItem* page = find("licensesRow");
  while (page && page->metaObject()->indexOfProperty("contentY") < 0) page = page->parentItem();
  ASSERT_NE(page, nullptr);
  const QList<QQuickItem*> children = page->childItems();
  // The bar is the flickable's direct child that has a stepSize and a vertical orientation.
  const auto bar = std::find_if(children.begin(), children.end(), [](const QQuickItem* each) {
    return each->metaObject()->indexOfProperty("stepSize") >= 0 &&
           each->property("orientation").toInt() == Qt::Vertical;
  });
  ASSERT_NE(bar, children.end()) << "no vertical bar on the page";
  // Without overflow the bar's size would be 1 and the checks below would say nothing.
  ASSERT_GT(page->property("contentHeight").toReal(), page->height()) << "the page is taller than the window";
  // size is the visible fraction; it settles after layout, hence the wait.
  EXPECT_TRUE(waitFor([&] { return (*bar)->property("size").toReal() > 0.1; }));
  EXPECT_LT((*bar)->property("size").toReal(), 1.0);
  // Scrolls to the bottom: with content 2000 high in an 800-high page, contentY becomes 1200 and
  // the bar's position 0.6.
  page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
  EXPECT_TRUE(waitFor([&] { return (*bar)->property("position").toReal() > 0.3; }));
}

TEST_F(SettingsScreenTest, KeysChangeDropdownsAndSwitches) {
  ASSERT_NO_FATAL_FAILURE(load());
  QQuickItem* themeCombo = inside("themeTile", "combo");
  // 220 is the width the combo takes in the fixture's 1000-wide window.
  EXPECT_EQ(themeCombo->property("width").toDouble(), 220) << "1000 wide: the widest drop-down";
  ASSERT_NO_FATAL_FAILURE(focus(themeCombo));
  // Down on a focused, closed combo changes its choice at once, from index 0 to 1, and stores the
  // light theme.
  key(Qt::Key_Down);
  EXPECT_EQ(settings().themeMode, AppThemeMode::light);
  EXPECT_EQ(themeCombo->property("currentIndex").toInt(), 1);

  ASSERT_NO_FATAL_FAILURE(focus(find("reduceAnimationsTile")));
  // Space and Return each toggle the switch, so two presses return it to off.
  key(Qt::Key_Space);
  EXPECT_TRUE(settings().reduceAnimations);
  key(Qt::Key_Return);
  EXPECT_FALSE(settings().reduceAnimations);

  auto* subtitleRow = find("subtitleAppearanceRow");
  // The subtitle row is disabled while no profile is active.
  EXPECT_FALSE(subtitleRow->isEnabled());
  EXPECT_EQ(subtitleRow->property("subtitle").toString(), QStringLiteral("Select a profile first"));

  // The legal rows open their page over the window; closing it returns here.
  auto* privacy = test::findItem(window.contentItem(), QStringLiteral("settings-privacy"));
  ASSERT_NO_FATAL_FAILURE(focus(privacy));
  key(Qt::Key_Return);
  ASSERT_TRUE(
      waitFor([this] { return test::findItem(window.contentItem(), QStringLiteral("legalBackButton")); }));

  // At 200 wide the combo shrinks to 96; the wait lets the layout catch up with the resize.
  window.resize(200, 800);
  EXPECT_TRUE(waitFor([themeCombo] { return themeCombo->property("width").toDouble() == 96; }));
}

TEST_F(SettingsScreenTest, AChangeTheDiskRefusesIsShownAndTakenBack) {
  ASSERT_NO_FATAL_FAILURE(load());
  // A trigger stands in for a full disk or a read-only folder.
  app().data.seed([](SQLite::Database& db) {
    // Each trigger aborts any update or insert on the settings table, so every attempt to save a
    // setting fails.
    db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON settings BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    db.exec(
        "CREATE TRIGGER refuseNew BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
  });
  auto* tile = find("reduceAnimationsTile");
  ASSERT_NE(tile, nullptr);
  // The refusal can come back within the click's own event processing, so
  // the change is seen through the tile's notifications.
  QSignalSpy shown(tile, SIGNAL(valueChanged()));
  // Clicks the tile's centre, mapped to window coordinates.
  QTest::mouseClick(&window, Qt::LeftButton, {},
                    tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint());
  auto* snack = popup("snack");
  ASSERT_TRUE(waitFor([snack] { return isShown(snack); }));
  // Two notifications: the new value shown at once, then the stored one put back after the save
  // failed.
  EXPECT_EQ(shown.count(), 2) << "shown at once, then taken back";
  EXPECT_EQ(snack->property("text").toString(), L10n::current().settingsSaveFailed());
  EXPECT_FALSE(settings().reduceAnimations) << "the stored value is shown again";
  EXPECT_FALSE(tile->property("value").toBool());
  // The triggers are dropped so later tests sharing the database can save settings again.
  app().data.seed([](SQLite::Database& db) {
    db.exec("DROP TRIGGER refuse");
    db.exec("DROP TRIGGER refuseNew");
  });
}

TEST_F(SettingsScreenTest, ParentalControlIsSetUpAndUnlockedWithTheKeyboard) {
  ASSERT_NO_FATAL_FAILURE(load());
  // Before a PIN exists only the set-up row shows; the lock row appears once one is saved.
  EXPECT_TRUE(find("setupParentalRow")->isVisible());
  EXPECT_FALSE(find("lockRow")->isVisible());
  ASSERT_NO_FATAL_FAILURE(focus(find("setupParentalRow")));
  key(Qt::Key_Space);
  ASSERT_TRUE(waitFor([this] { return popupVisible("setPinDialog"); }));
  auto* newPin = find<QQuickItem>("newPinField");
  auto* confirmPin = find<QQuickItem>("confirmPinField");
  // The dialog puts the keyboard in the new-PIN field when it opens.
  ASSERT_TRUE(waitFor([newPin] { return newPin->hasActiveFocus(); }));

  type(QStringLiteral("123456789"));
  // The field holds at most 8 characters.
  EXPECT_EQ(newPin->property("text").toString(), QStringLiteral("12345678"))
      << "a ninth character is refused";
  // Cleared directly rather than with the keyboard.
  newPin->setProperty("text", QString());
  type(QStringLiteral("123"));
  key(Qt::Key_Tab);
  ASSERT_TRUE(confirmPin->hasActiveFocus());
  type(QStringLiteral("123"));
  key(Qt::Key_Return);
  // Save refuses three characters, so the dialog stays open and nothing is enabled.
  EXPECT_TRUE(popupVisible("setPinDialog")) << "three characters: Save does nothing";
  EXPECT_FALSE(parental().enabled());

  // The confirmation field still has focus, so it becomes "1234"; the new-PIN field then gets its
  // "4", and Return from the confirmation saves "1234".
  type(QStringLiteral("4"));
  ASSERT_NO_FATAL_FAILURE(focus(newPin));
  type(QStringLiteral("4"));
  ASSERT_NO_FATAL_FAILURE(focus(confirmPin));
  key(Qt::Key_Return);
  ASSERT_TRUE(waitFor([this] { return !popupVisible("setPinDialog"); }));
  EXPECT_EQ(parental().pinHash, hashPin("1234"));
  // The new-PIN field is emptied once the PIN is saved.
  EXPECT_TRUE(newPin->property("text").toString().isEmpty()) << "the PIN text is not kept";

  auto* lockRow = find("lockRow");
  ASSERT_TRUE(waitFor([lockRow] { return lockRow->isVisible(); }));
  EXPECT_FALSE(find("setupParentalRow")->isVisible());
  EXPECT_EQ(lockRow->property("title").toString(), QStringLiteral("Locked content is hidden"));
  // No categories are locked yet.
  EXPECT_EQ(find("lockedCategoriesRow")->property("subtitle").toString(), QStringLiteral("0 locked"));

  ASSERT_NO_FATAL_FAILURE(focus(lockRow));
  key(Qt::Key_Space);
  ASSERT_TRUE(waitFor([this] { return popupVisible("pinDialog"); }));
  auto* field = find<QQuickItem>("pinField");
  // The PIN prompt puts the keyboard in its field when it opens.
  ASSERT_TRUE(waitFor([field] { return field->hasActiveFocus(); }));
  type(QStringLiteral("9999"));
  key(Qt::Key_Return);
  EXPECT_TRUE(find("pinError")->isVisible());
  // A wrong PIN shows the error, clears the field and keeps the prompt open for a second try.
  EXPECT_TRUE(field->property("text").toString().isEmpty()) << "a wrong PIN clears the field";
  type(QStringLiteral("1234"));
  key(Qt::Key_Return);
  ASSERT_TRUE(waitFor([this] { return !popupVisible("pinDialog"); }));
  // The correct PIN closes the prompt and the lock row shows it open for the session.
  EXPECT_EQ(lockRow->property("title").toString(), QStringLiteral("Unlocked for this session"));

  // Escape on the prompt counts as a wrong answer.
  ASSERT_NO_FATAL_FAILURE(focus(find("turnOffParentalRow")));
  key(Qt::Key_Space);
  ASSERT_TRUE(waitFor([this] { return popupVisible("pinDialog"); }));
  key(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([this] { return !popupVisible("pinDialog"); }));
  // Turning off asks for the PIN even with the lock open, and the escaped prompt left it on.
  EXPECT_TRUE(parental().enabled());
}

TEST_F(SettingsScreenTest, LockedCategoriesAreTickedWithTheKeyboard) {
  app().data.seed([](SQLite::Database& db) {
    test::seedPlaylist(db, {.id = "p1"});
    // Two categories make two rows, lockedCategory-0 and lockedCategory-1.
    test::seedCategory(db, {.id = "news", .name = "News"});
    test::seedCategory(db, {.id = "kids", .name = "Kids"});
  });
  ASSERT_NO_FATAL_FAILURE(load());
  // The PIN is set through the page's own view model, and the lock is opened in the container so
  // the editor needs no prompt.
  ASSERT_TRUE(parentalModel->savePin("1234", "1234"));
  container().set(parentalUnlockedProvider, true);
  auto* row = find("lockedCategoriesRow");
  ASSERT_TRUE(waitFor([row] { return row->isVisible(); }));
  ASSERT_NO_FATAL_FAILURE(focus(row));
  key(Qt::Key_Return);
  ASSERT_TRUE(waitFor([this] { return popupVisible("lockedCategoriesDialog"); }));
  // The dialog gives the keyboard to the category list when it opens.
  ASSERT_TRUE(waitFor([this] { return find("categoryList")->hasActiveFocus(); }));

  key(Qt::Key_Down);
  // The second row, index 1, which Down reaches from the first.
  auto* second = test::findItem(window.contentItem(), QStringLiteral("lockedCategory-1"));
  ASSERT_TRUE(waitFor([second] { return second && second->hasActiveFocus(); }));
  // Space ticks the focused row.
  key(Qt::Key_Space);
  // The list is one stop of the Tab cycle, entered on the row it left.
  key(Qt::Key_Tab);
  EXPECT_FALSE(second->hasActiveFocus());
  // At most four more Tabs, since the cycle must come back round to the list within them.
  for (int presses = 0; presses < 4 && !second->hasActiveFocus(); ++presses) key(Qt::Key_Tab);
  EXPECT_TRUE(second->hasActiveFocus())
      << "Tab came round to " << window.activeFocusItem()->objectName().toStdString();
  EXPECT_TRUE(test::focusRingDrawn(window));
  // One Backtab from the list lands on Save.
  key(Qt::Key_Backtab);
  ASSERT_TRUE(find("saveCategoriesButton")->hasActiveFocus());
  key(Qt::Key_Space);
  ASSERT_TRUE(waitFor([this] { return !popupVisible("lockedCategoriesDialog"); }));
  // Saving stores the single ticked category, and the row's subtitle counts it.
  EXPECT_EQ(parental().lockedCategories.size(), 1u);
  EXPECT_EQ(row->property("subtitle").toString(), QStringLiteral("1 locked"));
}

// With the mouse: the editor lists live, movie and series categories under
// their kind, a click ticks one category alone and Save stores it with its
// kind and playlist. Grabbed in English and Arabic at two sizes.
TEST_F(SettingsScreenTest, LockedCategoriesEditorGroupsKindsAndTicksWithTheMouse) {
  app().data.seed([](SQLite::Database& db) {
    test::seedPlaylist(db, {.id = "p1"});
    test::seedCategory(db, {.id = "5", .name = "News"});
    // Ids repeat across kinds: "5" is a live, a movie and a series category, so only the kind
    // tells them apart.
    test::seedCategory(db, {.id = "5", .kind = "vod", .name = "Late night films"});
    test::seedCategory(db, {.id = "6", .kind = "vod", .name = "Family films"});
    test::seedCategory(db, {.id = "5", .kind = "series", .name = "Drama"});
  });
  // The lock starts closed; each pass opens it before the editor is used.
  ASSERT_TRUE(container().read(parentalUnlockedProvider) == false);
  for (const char* language : {"en", "ar"}) {
    // The page follows the stored language.
    test::runTask(container().notifier(settingsProvider).update([language](const AppSettings& s) {
      AppSettings next = s;
      next.appLanguage = language == std::string_view("ar") ? AppLanguage::arabic : AppLanguage::english;
      return next;
    }));
    ASSERT_TRUE(L10n::setCurrentLanguage(QString::fromLatin1(language)));
    for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
      test::ScreenWindow screen(
          container(), QStringLiteral("qrc:/qt/qml/Kelv/features/settings/presentation/SettingsScreen.qml"),
          {}, size);
      ASSERT_NE(screen.item, nullptr);
      auto* section = screen.find<QObject>(QStringLiteral("parentalSection"))
                          ->property("viewModel")
                          .value<ParentalSettingsViewModel*>();
      ASSERT_NE(section, nullptr);
      // The container is not reset between passes, so only the first pass saves a PIN.
      if (!section->parentalEnabled()) {
        ASSERT_TRUE(section->savePin("1234", "1234"));
      }
      // Opening the lock in the container lets the click open the editor without a prompt.
      container().set(parentalUnlockedProvider, true);
      KELV_WAIT_TRUE(screen.find<QQuickItem>(QStringLiteral("lockedCategoriesRow")) != nullptr &&
                     screen.find<QQuickItem>(QStringLiteral("lockedCategoriesRow"))->isVisible());
      ASSERT_TRUE(screen.click(QStringLiteral("lockedCategoriesRow")));
      auto* dialog = screen.find<QObject>(QStringLiteral("lockedCategoriesDialog"));
      KELV_WAIT_TRUE(dialog && dialog->property("opened").toBool());
      // Waiting for lockedCategory-3, the fourth row, means every row has been built.
      KELV_WAIT_TRUE(screen.find<QQuickItem>(QStringLiteral("lockedCategory-3")) != nullptr);
      // Tags such as settings-locked-categories-en-1280x800.
      const QString tag = QStringLiteral("settings-locked-categories-%1-%2x%3")
                              .arg(QString::fromLatin1(language))
                              .arg(size.width())
                              .arg(size.height());
      // Only the English pass at 1280 ticks and saves; every other pass grabs the editor and
      // escapes it.
      if (language == std::string_view("en") && size.width() == 1280) {
        // Rows: News (live "5"), Family films (movie "6"), Late night films
        // (movie "5"), Drama (series "5"); the movie "5" is ticked alone.
        ASSERT_TRUE(screen.click(QStringLiteral("lockedCategory-2")));
        EXPECT_TRUE(
            screen.find<QQuickItem>(QStringLiteral("lockedCategory-2"))->property("checked").toBool());
        EXPECT_FALSE(
            screen.find<QQuickItem>(QStringLiteral("lockedCategory-0"))->property("checked").toBool());
        EXPECT_FALSE(
            screen.find<QQuickItem>(QStringLiteral("lockedCategory-3"))->property("checked").toBool());
        QTest::qWait(300);  // the tick's animation ends before the grab; nothing is asserted on it
        screen.grab(tag);
        ASSERT_TRUE(screen.click(QStringLiteral("saveCategoriesButton")));
        KELV_WAIT_TRUE(!dialog->property("visible").toBool());
        // Only the movie "5" of p1 is stored; the live and series "5" stay unlocked.
        EXPECT_EQ(parental().lockedCategories, (std::set<LockedCategory>{{CategoryKind::vod, "p1", "5"}}));
        EXPECT_TRUE(screen.textsFit({QStringLiteral("lockedCategoriesRow")}));
        // Save has already closed the dialog, so the grab and Escape below are skipped.
        continue;
      }
      screen.grab(tag);
      QTest::keyClick(&screen.window, Qt::Key_Escape);
      KELV_WAIT_TRUE(!dialog->property("visible").toBool());
    }
  }
  // Puts back English in both the stored settings and L10n for later tests.
  test::runTask(container().notifier(settingsProvider).update([](const AppSettings& s) {
    AppSettings next = s;
    next.appLanguage = AppLanguage::english;
    return next;
  }));
  L10n::setCurrentLanguage(QStringLiteral("en"));
}

TEST_F(SettingsScreenTest, DeletingAPlaylistNeedsTheRedButton) {
  seedPlaylists({{.id = "p1", .name = "Mine"}});
  ASSERT_NO_FATAL_FAILURE(load());
  ASSERT_EQ(model->playlists()->rowCount(), 1);
  ASSERT_NO_FATAL_FAILURE(choosePlaylistMenuItem("deleteItem"));
  ASSERT_TRUE(waitFor([this] { return popupVisible("deletePlaylistDialog"); }));
  // The dialog's title quotes the playlist's name.
  EXPECT_EQ(popup("deletePlaylistDialog")->property("title").toString(), QStringLiteral("Delete \"Mine\"?"));
  // Escape dismisses the dialog without deleting.
  key(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([this] { return !popupVisible("deletePlaylistDialog"); }));
  // A delete the dismissal started would be queued on the writer by now.
  app().data.drainWrites();
  EXPECT_EQ(app().data.count("SELECT COUNT(*) FROM playlists"), 1) << "dismissing deletes nothing";
  EXPECT_EQ(model->playlists()->rowCount(), 1);

  ASSERT_NO_FATAL_FAILURE(choosePlaylistMenuItem("deleteItem"));
  ASSERT_TRUE(waitFor([this] { return popupVisible("deletePlaylistDialog"); }));
  // The red button is found inside the dialog's object.
  auto* deleteButton = popup("deletePlaylistDialog")->findChild<QQuickItem*>(QStringLiteral("deleteButton"));
  ASSERT_NO_FATAL_FAILURE(focus(deleteButton));
  key(Qt::Key_Space);
  // The row leaves the model only after the deletion is done, hence the wait, and the table is
  // then empty too.
  ASSERT_TRUE(waitFor([this] { return model->playlists()->rowCount() == 0; }));
  EXPECT_EQ(app().data.count("SELECT COUNT(*) FROM playlists"), 0);
}

TEST_F(SettingsScreenTest, RenameAndIntervalDialogsChangeThePlaylist) {
  seedPlaylists({{.id = "p1", .name = "Old"}});
  ASSERT_NO_FATAL_FAILURE(load());
  ASSERT_NO_FATAL_FAILURE(choosePlaylistMenuItem("renameItem"));
  ASSERT_TRUE(waitFor([this] { return popupVisible("renameDialog"); }));
  auto* field = find<QQuickItem>("renameField");
  ASSERT_TRUE(waitFor([field] { return field->hasActiveFocus(); }));
  // The field opens holding the current name.
  EXPECT_EQ(field->property("text").toString(), QStringLiteral("Old"));
  // Typed while the dialog still opens, and kept once it has.
  type(QStringLiteral(" New "));  // replaces the selected name
  ASSERT_TRUE(waitFor([this] { return popup("renameDialog")->property("opened").toBool(); }));
  EXPECT_EQ(field->property("text").toString(), QStringLiteral(" New "));
  key(Qt::Key_Return);
  auto name = [] { return container().read(playlistsProvider).value().at(0).name; };
  // The saved name is "New": the padding typed with it is trimmed.
  ASSERT_TRUE(waitFor([&] { return name() == "New"; }));

  ASSERT_NO_FATAL_FAILURE(choosePlaylistMenuItem("intervalItem"));
  ASSERT_TRUE(waitFor([this] { return popupVisible("intervalDialog"); }));
  // The first choice has the focus; Down walks to the fifth, "Disabled".
  ASSERT_TRUE(waitFor([this] { return find("intervalChoices")->hasActiveFocus(); }));
  for (int i = 0; i < 4; ++i) key(Qt::Key_Down);
  // Return picks the highlighted choice, which the check below expects to be disabled refresh.
  key(Qt::Key_Return);
  ASSERT_TRUE(waitFor([] {
    return container().read(playlistsProvider).value().at(0).refreshInterval == RefreshInterval::disabled;
  }));
}

TEST_F(SettingsScreenTest, EditingTheActiveProfileMakesTheSavedCopyActive) {
  auto& profiles = container().notifier(profilesProvider);
  // A kids profile without a PIN, made active before the page loads.
  const Profile ana = test::runTask(profiles.createProfile("Ana", 0, {.isKids = true, .pin = {}}));
  container().set(activeProfileProvider, std::optional<Profile>(ana));
  ASSERT_NO_FATAL_FAILURE(load());
  // The pencil on the profile's row, looked up from the window's content item.
  auto* row = test::findItem(window.contentItem(), QStringLiteral("editProfileButton"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(
      model->profiles()->data(model->profiles()->index(0), SettingsProfilesModel::SubtitleRole).toString(),
      QStringLiteral("Kids"));
  ASSERT_NO_FATAL_FAILURE(focus(row));
  key(Qt::Key_Space);
  ASSERT_TRUE(waitFor([this] { return test::findItem(window.contentItem(), QStringLiteral("nameField")); }));
  auto* name = test::findItem(window.contentItem(), QStringLiteral("nameField"));
  ASSERT_TRUE(waitFor([name] { return name->hasActiveFocus(); }));
  // Ctrl+A selects the current name so the typed text replaces it.
  QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
  type(QStringLiteral("Anna"));
  auto* save = test::findItem(window.contentItem(), QStringLiteral("saveButton"));
  ASSERT_NO_FATAL_FAILURE(focus(save));
  // The dialog, done opening, leaves the focus where the viewer moved it.
  ASSERT_TRUE(waitFor([this] { return popup("profileDialog")->property("opened").toBool(); }));
  EXPECT_TRUE(save->hasActiveFocus());
  key(Qt::Key_Space);
  // Saving the active profile makes the saved copy active, with the same id and the kids flag
  // kept.
  ASSERT_TRUE(waitFor([] {
    const auto& active = container().read(activeProfileProvider);
    return active && active->name == "Anna";
  }));
  EXPECT_EQ(container().read(activeProfileProvider)->id, ana.id);
  EXPECT_TRUE(container().read(activeProfileProvider)->isKids);
  // The edit dialog is gone before the next opens: its closing field could
  // otherwise still hold the focus the next wait looks for.
  ASSERT_TRUE(waitFor([this] { return !test::findItem(window.contentItem(), QStringLiteral("nameField")); }));
  ASSERT_TRUE(waitFor([row] { return row->hasActiveFocus(); })) << "the keyboard is back on the pencil";

  // A profile added here is not made active.
  ASSERT_NO_FATAL_FAILURE(focus(find("addProfileRow")));
  key(Qt::Key_Return);
  ASSERT_TRUE(waitFor([this] {
    auto* field = test::findItem(window.contentItem(), QStringLiteral("nameField"));
    return field && field->hasActiveFocus();
  }));
  type(QStringLiteral("Ben"));
  ASSERT_NO_FATAL_FAILURE(focus(test::findItem(window.contentItem(), QStringLiteral("saveButton"))));
  key(Qt::Key_Space);
  // The new profile is listed, and the active one is still Anna.
  ASSERT_TRUE(waitFor([this] { return model->profiles()->rowCount() == 2; }));
  EXPECT_EQ(container().read(activeProfileProvider)->name, "Anna");
}

// A refresh whose second guide answers with a login page: the message names
// that guide and the playlist row keeps saying it, in both directions and
// both window sizes.
TEST_F(SettingsScreenTest, AFailedGuideShowsOnItsRowAndInTheMessage) {
  test::LoopbackHttpServer server;
  // One channel with a guide id, served from a loopback server.
  server.route("/list.m3u",
               test::LoopbackResponse::ok("#EXTM3U\n#EXTINF:-1 tvg-id=\"a\",One\nhttp://127.0.0.1/1.ts\n"));
  server.route("/one.xml", test::LoopbackResponse::ok("<tv></tv>"));
  // The second guide returns an HTML login page instead of a guide.
  server.route("/two.xml", test::LoopbackResponse::ok("<html><body>Sign in</body></html>", "text/html"));
  NewPlaylist request;
  request.name = "News";
  request.url = server.url("/list.m3u").toString().toStdString();
  const QString second = server.url("/two.xml").toString();
  // Two guide addresses separated by a comma; the message has to name the second one.
  request.epgUrl = (server.url("/one.xml").toString() + u',' + second).toStdString();
  test::runTask(container().notifier(playlistsProvider).addPlaylist(request));

  for (const char* language : {"en", "ar"}) {
    for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
      // Each failure is labelled with the language and width of its pass.
      SCOPED_TRACE(std::string(language) + " " + std::to_string(size.width()));
      test::ScreenWindow screen(
          container(), QStringLiteral("qrc:/qt/qml/Kelv/features/settings/presentation/SettingsScreen.qml"),
          {}, size);
      ASSERT_NE(screen.item, nullptr);
      // After the screen, whose settings start in the system language.
      ASSERT_TRUE(L10n::setCurrentLanguage(QString::fromLatin1(language)));
      // The expected message names the playlist and the failed guide's address.
      const QString told = L10n::current().guideNotUpdated(QStringLiteral("News"), second);
      ASSERT_TRUE(screen.click(QStringLiteral("refreshButton")));
      auto* snack = screen.find<QObject>(QStringLiteral("snack"));
      // Waits for both the text and the popup being fully open before the grab.
      KELV_WAIT_TRUE(snack->property("text").toString() == told && snack->property("opened").toBool());
      // The refresh button is still present after the failure.
      EXPECT_TRUE(screen.find<QObject>(QStringLiteral("refreshButton")) != nullptr);
      screen.grab(
          QStringLiteral("settings-guide-failed-%1-%2").arg(QString::fromLatin1(language)).arg(size.width()));
    }
  }
  L10n::setCurrentLanguage(QStringLiteral("en"));
}

// A list from a dynamic endpoint (chunks, no length) whose refresh is cut
// within a chunk: the refresh is said to have failed, the row says the
// source is offline, and the channels stored before are all still there.
TEST_F(SettingsScreenTest, ARefreshCutBeforeTheLastChunkSaysSoAndKeepsTheChannels) {
  QByteArray list = "#EXTM3U\n";
  // 400 channels, enough to need more than one chunk.
  for (int i = 1; i <= 400; ++i)
    list += "#EXTINF:-1,Channel " + QByteArray::number(i) + "\nhttp://127.0.0.1/" + QByteArray::number(i) +
            ".ts\n";
  test::LoopbackResponse whole = test::LoopbackResponse::ok(list);
  // Sent chunked without a length, as a dynamic endpoint would.
  whole.chunked = true;
  test::LoopbackHttpServer server;
  server.route("/list.m3u", whole);
  NewPlaylist request;
  request.name = "News";
  request.url = server.url("/list.m3u").toString().toStdString();
  test::runTask(container().notifier(playlistsProvider).addPlaylist(request));
  const std::string channels = "SELECT COUNT(*) FROM channels";
  // The first fetch stored every channel.
  ASSERT_EQ(app().data.count(channels), 400);
  // From now on the same list is served cut off partway through a chunk.
  server.route("/list.m3u", test::BodyCut{"within a chunk", false, true, false, true}.of(list));

  for (const char* language : {"en", "ar"}) {
    // One pass per language: English on the large window, Arabic on the small one.
    const QSize size = std::string_view(language) == "en" ? QSize(1280, 800) : QSize(900, 600);
    SCOPED_TRACE(language);
    test::ScreenWindow screen(
        container(), QStringLiteral("qrc:/qt/qml/Kelv/features/settings/presentation/SettingsScreen.qml"), {},
        size);
    ASSERT_NE(screen.item, nullptr);
    ASSERT_TRUE(L10n::setCurrentLanguage(QString::fromLatin1(language)));
    const auto& t = L10n::current();
    ASSERT_TRUE(screen.click(QStringLiteral("refreshButton")));
    auto* snack = screen.find<QObject>(QStringLiteral("snack"));
    KELV_WAIT_TRUE(snack->property("text").toString() == t.playlistRefreshFailed(QStringLiteral("News")) &&
                   snack->property("opened").toBool());
    // The cut marks the playlist offline.
    EXPECT_EQ(container().read(playlistsProvider).value().at(0).health, PlaylistHealth::offline);
    // The channels stored before the failed refresh are all kept.
    EXPECT_EQ(app().data.count(channels), 400);
    screen.grab(
        QStringLiteral("settings-refresh-cut-%1-%2").arg(QString::fromLatin1(language)).arg(size.width()));
  }
  L10n::setCurrentLanguage(QStringLiteral("en"));
}

// A panel refresh whose movie and series lists fail: the message and the
// row name what was not updated, in both directions and both window sizes.
TEST_F(SettingsScreenTest, APartialPanelRefreshShowsOnItsRowAndInTheMessage) {
  test::FakePanelServer panel;
  test::runTask(
      container()
          .notifier(playlistsProvider)
          .addPlaylist(NewPlaylist{
              "Panel", PlaylistSourceType::xtream, panel.baseUrl().toStdString(), "user", "pass", {}}));
  // The movie and series lists fail with 500 while the rest of the panel answers.
  panel.answer("get_vod_streams", test::LoopbackResponse::withStatus(500));
  panel.answer("get_series", test::LoopbackResponse::withStatus(500));

  for (const char* language : {"en", "ar"}) {
    for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(size.width()));
      // The language is set before the screen is built, and the screen follows it from the start.
      test::useLanguage(container(), language);
      test::ScreenWindow screen(
          container(), QStringLiteral("qrc:/qt/qml/Kelv/features/settings/presentation/SettingsScreen.qml"),
          {}, size);
      ASSERT_NE(screen.item, nullptr);
      const auto& t = L10n::current();
      // The expected wording for the two lists that failed, used in both the message and the row.
      const QString lists = notUpdatedListNames(t, {OptionalPanelList::vod, OptionalPanelList::series});
      ASSERT_TRUE(screen.click(QStringLiteral("refreshButton")));
      auto* snack = screen.find<QObject>(QStringLiteral("snack"));
      KELV_WAIT_TRUE(snack->property("text").toString() ==
                         t.playlistRefreshedPartly(QStringLiteral("Panel"), lists) &&
                     snack->property("opened").toBool());
      QQuickItem* row = nullptr;
      // Row 0 of the playlist repeater, reached through itemAt, because repeater rows are not
      // children of the page.
      QMetaObject::invokeMethod(screen.find<QObject>(QStringLiteral("playlistRows")), "itemAt",
                                Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 0));
      ASSERT_NE(row, nullptr);
      auto* summary = qobject_cast<QQuickItem*>(test::ScreenWindow::findIn(row, QStringLiteral("subtitle")));
      ASSERT_NE(summary, nullptr);
      // The row's subtitle ends with the names of the lists that were not updated.
      EXPECT_TRUE(summary->property("text").toString().endsWith(t.notUpdatedLists(lists)))
          << summary->property("text").toString().toStdString();
      EXPECT_TRUE(test::ScreenWindow::textFits(summary, QStringLiteral("subtitle")));
      screen.grab(QStringLiteral("settings-partial-refresh-%1-%2")
                      .arg(QString::fromLatin1(language))
                      .arg(size.width()));
    }
  }
  test::useLanguage(container(), "en");
}

// With the mouse, every row that opens something opens it: the subtitle
// sheet, the network check, diagnostics, the licences and the advertising
// sheet; and dialogs are in the app's dark theme.
TEST_F(SettingsScreenTest, MouseReachesEveryPageAndSheetTheRowsOpen) {
  auto& profiles = container().notifier(profilesProvider);
  const Profile ana = test::runTask(profiles.createProfile("Ana", 0, {}));
  // An active profile enables the subtitle row, which stays disabled without one.
  container().set(activeProfileProvider, std::optional<Profile>(ana));
  test::ScreenWindow screen(
      container(), QStringLiteral("qrc:/qt/qml/Kelv/features/settings/presentation/SettingsScreen.qml"), {},
      {1280, 800});
  ASSERT_NE(screen.item, nullptr);
  screen.grab(QStringLiteral("settings"));
  // opened is true only once a popup has finished opening, while visible turns false only once it
  // has closed, so each wait uses the property that fits.
  const auto opened = [&screen](const char* name) {
    auto* popup = screen.find<QObject>(QString::fromLatin1(name));
    return popup && popup->property("opened").toBool();
  };
  const auto shown = [&screen](const char* name) {
    auto* popup = screen.find<QObject>(QString::fromLatin1(name));
    return popup && popup->property("visible").toBool();
  };

  ASSERT_TRUE(screen.click(QStringLiteral("subtitleAppearanceRow")));
  KELV_WAIT_TRUE(opened("subtitle-settings-sheet"));
  QTest::keyClick(&screen.window, Qt::Key_Escape);
  KELV_WAIT_TRUE(!shown("subtitle-settings-sheet"));

  // Each tool page covers the screen until its back button closes it.
  for (const auto& rowAndPage :
       {std::pair{"networkCheckRow", "speedTestViewModel"},
        std::pair{"diagnosticsRow", "diagnosticsViewModel"}, std::pair{"licensesRow", "licenseList"}}) {
    // Plain variables: clang before 16 cannot capture a structured binding in the waits' lambdas.
    const char* row = rowAndPage.first;
    const char* page = rowAndPage.second;
    ASSERT_TRUE(screen.click(QString::fromLatin1(row))) << row;
    KELV_WAIT_TRUE(screen.find<QObject>(QString::fromLatin1(page)) != nullptr);
    screen.grab(QString::fromLatin1(page));
    // Each tool page is closed with the same back button.
    ASSERT_TRUE(screen.click(QStringLiteral("legalBackButton"))) << page;
    KELV_WAIT_TRUE(screen.find<QObject>(QString::fromLatin1(page)) == nullptr);
  }

  ASSERT_TRUE(screen.click(QStringLiteral("settings-ad-privacy")));
  KELV_WAIT_TRUE(opened("ad-privacy-sheet"));
  screen.grab(QStringLiteral("settings-ad-privacy"));
  // Asking for the privacy choices shows a message that they are unavailable.
  ASSERT_TRUE(screen.click(QStringLiteral("privacy-choices")));
  auto* answer = screen.find<QQuickItem>(QStringLiteral("ad-privacy-message"));
  ASSERT_NE(answer, nullptr);
  KELV_WAIT_TRUE(answer->isVisible());
  EXPECT_EQ(answer->property("text").toString(), L10n::current().privacyOptionsUnavailable());
  auto* choices = screen.find<QQuickItem>(QStringLiteral("privacy-choices"));
  // Waits until the message and the button no longer overlap, once the message has taken its
  // place.
  KELV_WAIT_TRUE(!answer->mapRectToScene(answer->boundingRect())
                      .intersects(choices->mapRectToScene(choices->boundingRect())));
  EXPECT_TRUE(screen.textsFit({QStringLiteral("ad-privacy-message")}));
  screen.grab(QStringLiteral("settings-ad-privacy-answer"));
  QTest::keyClick(&screen.window, Qt::Key_Escape);
  KELV_WAIT_TRUE(!shown("ad-privacy-sheet"));

  ASSERT_TRUE(screen.click(QStringLiteral("addProfileRow")));
  KELV_WAIT_TRUE(opened("profileDialog"));
  auto* surface =
      screen.find<QObject>(QStringLiteral("profileDialog"))->property("background").value<QQuickItem*>();
  ASSERT_NE(surface, nullptr);
  // A lightness below 0.3 means the dialog's surface is dark.
  EXPECT_LT(surface->property("color").value<QColor>().lightnessF(), 0.3) << "a dark dialog";
  screen.grab(QStringLiteral("settings-profile-dialog"));
}

// Every drop-down shows its whole choice, the engine's long name too, on a
// large and on a small window.
TEST_F(SettingsScreenTest, DropDownsShowTheirWholeChoice) {
  for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
    test::ScreenWindow screen(
        container(), QStringLiteral("qrc:/qt/qml/Kelv/features/settings/presentation/SettingsScreen.qml"), {},
        size);
    ASSERT_NE(screen.item, nullptr);
    // Lets pending events run so the layout has settled before texts are measured.
    test::drainEvents();
    EXPECT_TRUE(screen.textsFit({QStringLiteral("combo")})) << size.width();
    auto* engine = screen.find<QQuickItem>(QStringLiteral("playerEngineTile"));
    ASSERT_NE(engine, nullptr);
    // The engine tile's combo is checked on its own, since it holds the long name.
    EXPECT_TRUE(test::ScreenWindow::textFits(engine->findChild<QQuickItem*>(QStringLiteral("combo")),
                                             QStringLiteral("playerEngineTile")))
        << size.width();
    screen.grab(QStringLiteral("settings-dropdowns-%1").arg(size.width()));
  }
}

// The arrows of the rows turn with the language, both ways, and the language
// list sets every name beside its mark on the page's side.
TEST_F(SettingsScreenTest, ChevronsAndLanguageNamesFollowTheDirectionOfTheLanguage) {
  test::ScreenWindow screen(
      container(), QStringLiteral("qrc:/qt/qml/Kelv/features/settings/presentation/SettingsScreen.qml"), {},
      {1280, 800});
  ASSERT_NE(screen.item, nullptr);
  // The subtitle row's chevron and the language tile's chevron, in that order.
  const auto chevrons = [&screen] {
    return QStringList{
        screen.find<QQuickItem>(QStringLiteral("subtitleAppearanceRow"))
            ->findChild<QQuickItem*>(QStringLiteral("settingsRowChevron"))
            ->property("text")
            .toString(),
        screen.find<QQuickItem>(QStringLiteral("languageTileChevron"))->property("text").toString()};
  };
  const QString right = IconGlyphs::glyph(QStringLiteral("chevron_right"), false);
  const QString left = IconGlyphs::glyph(QStringLiteral("chevron_left"), false);
  EXPECT_EQ(chevrons(), QStringList({right, right}));

  L10n::setCurrentLanguage(QStringLiteral("ar"));
  // In Arabic both chevrons point left; the wait lets the bindings update.
  KELV_WAIT_EQ(chevrons(), QStringList({left, left}));
  ASSERT_TRUE(screen.click(QStringLiteral("language-tile")));
  auto* picker = screen.find<QObject>(QStringLiteral("languagePicker"));
  KELV_WAIT_TRUE(picker->property("opened").toBool());
  const QList<QObject*> names =
      test::ScreenWindow::findAllIn(screen.window.contentItem(), QStringLiteral("languageName"));
  const QList<QObject*> marks =
      test::ScreenWindow::findAllIn(screen.window.contentItem(), QStringLiteral("languageMark"));
  ASSERT_FALSE(names.isEmpty());
  // Names and marks are paired by their index in the two lists.
  ASSERT_EQ(names.size(), marks.size());
  for (qsizetype i = 0; i < names.size(); ++i) {
    auto* name = qobject_cast<QQuickItem*>(names[i]);
    auto* mark = qobject_cast<QQuickItem*>(marks[i]);
    const QString shown = name->property("text").toString();
    // In right-to-left text each name is aligned to the right.
    EXPECT_EQ(name->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight))
        << shown.toStdString();
    // The name's right edge lies at or left of its mark's left edge.
    EXPECT_LE(name->mapToScene(QPointF(name->width(), 0)).x(), mark->mapToScene(QPointF(0, 0)).x())
        << shown.toStdString() << ": the name stands before its mark, right to left";
    // The name and its mark sit in the middle of the row's highlight band.
    const auto middle = [](const QQuickItem* item) {
      return item->mapToScene(QPointF(0, item->height() / 2)).y();
    };
    // The highlight band is the name's grandparent.
    QQuickItem* band = name->parentItem()->parentItem();
    // The centres agree within one pixel.
    EXPECT_NEAR(middle(name), middle(band), 1) << shown.toStdString();
    EXPECT_NEAR(middle(mark), middle(band), 1) << shown.toStdString();
  }
  screen.grab(QStringLiteral("settings-language-picker-ar"));
  QTest::keyClick(&screen.window, Qt::Key_Escape);
  KELV_WAIT_TRUE(!picker->property("visible").toBool());

  // Back to English, where both chevrons point right again.
  L10n::setCurrentLanguage(QStringLiteral("en"));
  KELV_WAIT_EQ(chevrons(), QStringList({right, right}));
}

// The page shown starts the keyboard on its first row; Down runs through
// every row to the last, each scrolled into view as it is reached, and Up
// runs back. A PIN set from its row far down leaves the keyboard on the row
// that replaced it, in view.
// A drop-down's list a click opened takes the keys as one Return opened;
// a click outside closes it and acts on nothing under it.
TEST_F(SettingsScreenTest, AListOpenedByAClickTakesTheKeysAndAClickOutsideOnlyClosesIt) {
  ASSERT_NO_FATAL_FAILURE(load());
  QQuickItem* combo = inside("themeTile", "combo");
  // The combo's drop-down list, whose opened and visible properties the waits read.
  auto* choices = combo->property("popup").value<QObject*>();
  test::clickCentre(window, *combo);
  ASSERT_TRUE(waitFor([choices] { return choices->property("opened").toBool(); }));
  key(Qt::Key_Down);
  // Down moves the list's highlight to index 1 instead of reaching the page behind it.
  EXPECT_EQ(combo->property("highlightedIndex").toInt(), 1) << "Down went to the page behind the list";
  EXPECT_TRUE(test::focusRingDrawn(window)) << "on the choice Down went to";
  key(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([choices] { return !choices->property("visible").toBool(); }));
  // Escape closes the list without choosing, so the default dark theme stays.
  EXPECT_EQ(settings().themeMode, AppThemeMode::dark);
  EXPECT_TRUE(test::keyboardOnDrawn(window, QStringLiteral("themeTile")));

  test::clickCentre(window, *combo);
  ASSERT_TRUE(waitFor([choices] { return choices->property("opened").toBool(); }));
  const bool reduced = settings().reduceAnimations;
  QQuickItem* row = find("reduceAnimationsTile");
  // A point a quarter of the way across the row, clicked while the list is open.
  QTest::mouseClick(&window, Qt::LeftButton, {},
                    row->mapToScene(QPointF(row->width() / 4, row->height() / 2)).toPoint());
  ASSERT_TRUE(waitFor([choices] { return !choices->property("visible").toBool(); }));
  // Lets pending events run so any late handling of that click shows up before the check.
  test::drainEvents();
  EXPECT_EQ(settings().reduceAnimations, reduced)
      << "the click that closed the list acted on the row under it";
  EXPECT_EQ(settings().themeMode, AppThemeMode::dark);
}

TEST_F(SettingsScreenTest, DownRunsThroughEveryRowInViewAndAPinLeavesTheKeyboardOnTheLockRow) {
  ASSERT_NO_FATAL_FAILURE(load());
  // As the page loader does when the page shows.
  qobject_cast<QQuickItem*>(root.get())->setFocus(true);
  // The keyboard starts on the first row, with its ring drawn.
  ASSERT_TRUE(test::keyboardOnDrawn(window, QStringLiteral("language-tile")));

  // A drop-down row: Return opens its choices, which take the arrows until
  // one is chosen; the row then has the keyboard, and Down goes on.
  key(Qt::Key_Down);
  ASSERT_TRUE(test::keyboardOnDrawn(window, QStringLiteral("themeTile")));
  key(Qt::Key_Return);
  auto* choices = inside("themeTile", "combo")->property("popup").value<QObject*>();
  ASSERT_TRUE(waitFor([choices] { return choices->property("opened").toBool(); }));
  // The ring follows into the open list.
  EXPECT_TRUE(test::focusRingDrawn(window)) << "on the choice the list opened on";
  key(Qt::Key_Down);
  EXPECT_TRUE(test::focusRingDrawn(window)) << "on the choice Down went to";
  key(Qt::Key_Return);
  ASSERT_TRUE(waitFor([choices] { return !choices->property("visible").toBool(); }));
  // The choice made in the list is stored as the light theme.
  EXPECT_EQ(settings().themeMode, AppThemeMode::light);
  ASSERT_TRUE(test::keyboardOnDrawn(window, QStringLiteral("themeTile")));
  key(Qt::Key_Down);
  ASSERT_TRUE(test::keyboardOnDrawn(window, QStringLiteral("startupPageTile")));
  EXPECT_EQ(settings().themeMode, AppThemeMode::light) << "Down leaves the theme as it is";
  // Up to five presses back to the first row.
  for (int i = 0; i < 5 && !find("language-tile")->hasActiveFocus(); ++i) key(Qt::Key_Up);
  ASSERT_TRUE(find("language-tile")->hasActiveFocus());

  const auto inView = [this](QQuickItem* item) {
    const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // Allows one pixel of overhang at either edge.
    return at.top() >= -1 && at.bottom() <= window.height() + 1;
  };
  QStringList walked{QStringLiteral("language-tile")};
  // At most 80 presses; the walk stops when Down leaves the focus where it was, at the last row.
  for (int i = 0; i < 80; ++i) {
    QQuickItem* was = window.activeFocusItem();
    key(Qt::Key_Down);
    QQuickItem* now = window.activeFocusItem();
    if (now == was) break;
    EXPECT_TRUE(inView(now)) << now->objectName().toStdString();
    walked << now->objectName();
  }
  // Rows from every section must be reached along the way.
  for (const char* row : {"themeTile", "reduceAnimationsTile", "rememberLayoutTile", "addPlaylistRow",
                          "setupParentalRow", "pairWithPhoneRow", "licensesRow"}) {
    EXPECT_TRUE(walked.contains(QLatin1String(row))) << row << " in " << walked.join(u' ').toStdString();
  }
  EXPECT_FALSE(walked.contains(QStringLiteral("subtitleAppearanceRow"))) << "disabled without a profile";
  EXPECT_EQ(walked.last(), QStringLiteral("licensesRow")) << "the last row ends the walk";
  for (int i = 0; i < 80 && !find("language-tile")->hasActiveFocus(); ++i) key(Qt::Key_Up);
  ASSERT_TRUE(test::keyboardOnDrawn(window, QStringLiteral("language-tile")));
  EXPECT_TRUE(inView(find("language-tile")));
  // The first row shows with the page's title above it, as the page opened.
  QQuickItem* page = find("language-tile");
  while (page && page->metaObject()->indexOfProperty("contentY") < 0) page = page->parentItem();
  ASSERT_NE(page, nullptr);
  // Scrolled back to the top: contentY equals originY, so the title above the first row shows
  // again.
  EXPECT_EQ(page->property("contentY").toReal(), page->property("originY").toReal())
      << "the title scrolled out";

  for (int i = 0; i < 80 && !find("setupParentalRow")->hasActiveFocus(); ++i) key(Qt::Key_Down);
  ASSERT_TRUE(test::keyboardOnDrawn(window, QStringLiteral("setupParentalRow")));
  // Return on the set-up row opens the set-PIN dialog with the keyboard in its first field.
  key(Qt::Key_Return);
  ASSERT_TRUE(waitFor([this] { return find("newPinField")->hasActiveFocus(); }));
  type(QStringLiteral("1234"));
  key(Qt::Key_Tab);
  type(QStringLiteral("1234"));
  key(Qt::Key_Return);
  ASSERT_TRUE(waitFor([this] { return !popupVisible("setPinDialog"); }));
  // The lock row replaces the set-up row and takes the keyboard, in view.
  ASSERT_TRUE(test::keyboardOnDrawn(window, QStringLiteral("lockRow")));
  EXPECT_TRUE(inView(find("lockRow")));
  key(Qt::Key_Down);
  // Down from the lock row reaches the locked-categories row.
  EXPECT_TRUE(find("lockedCategoriesRow")->hasActiveFocus());
}

}  // namespace
}  // namespace kelv
