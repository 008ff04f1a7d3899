/*
 * Tests ParentalSettingsViewModel directly, without QML, over the shared container. The fixture
 * builds one view model and records its pinPromptRequested and setPinRequested signals with spies.
 * Actions that need the PIN emit a prompt carrying the stored hash and a title. Tests answer it
 * with answerPin(true or false) in place of a dialog, then read the parental settings and the
 * session unlock flag from the container. Category tests seed playlists and categories in the
 * database and drive the LockedCategoriesModel the view model exposes.
 */
#include "settings_app.h"

#include "features/profiles/domain/pin_hash.h"
#include "features/settings/presentation/parental_settings_view_model.h"
#include "support/wait.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <tuple>

namespace kelv {
namespace {

using test::waitFor;

class ParentalSettingsTest : public test::SettingsAppTest {
 protected:
  // The container's session flag; the test at the end of the lock test also checks vm.unlocked(),
  // the view model's own copy of it.
  bool unlocked() { return container().read(parentalUnlockedProvider); }

  // Saves the PIN through the view model, with the same text as its confirmation, then writes the
  // locked ids. The ids are applied with copyWith, which keeps the PIN hash that was just stored.
  void enableWithPin(const QString& pin, std::set<std::string> locked = {}) {
    ASSERT_TRUE(vm.savePin(pin, pin));
    container().notifier(parentalControlProvider).update([&locked](const ParentalControlSettings& s) {
      return s.copyWith({.lockedCategoryIds = locked});
    });
  }

  // Declared before the spies: members are initialised in declaration order, and each spy connects
  // to vm when it is built.
  ParentalSettingsViewModel vm{container(), nullptr};
  QSignalSpy prompts{&vm, &ParentalSettingsViewModel::pinPromptRequested};

  // Argument 1 of the latest prompt is its title and argument 0 the hash (see the lock test). It
  // is only valid once at least one prompt has been recorded.
  QString promptTitle() const { return prompts.constLast().at(1).toString(); }
  QSignalSpy setPinRequests{&vm, &ParentalSettingsViewModel::setPinRequested};
};

TEST_F(ParentalSettingsTest, PinNeedsFourCharactersTypedTheSameTwice) {
  struct Case {
    QString pin;
    QString confirmation;
    bool saved;
  };
  // The cases accept 4 to 8 characters typed the same twice: 3 and 9 characters are refused, as
  // are empty and mismatched pairs, while "ab c" passes with its space.
  const Case cases[] = {
      {"123", "123", false}, {"1234", "1235", false}, {"123456789", "123456789", false},
      {"", "", false},       {"ab c", "ab c", true},  {"12345678", "12345678", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParentalSettingsViewModel::pinAcceptable(c.pin, c.confirmation), c.saved)
        << c.pin.toStdString();
  }
  // An unacceptable PIN is not saved and does not switch parental control on.
  EXPECT_FALSE(vm.savePin("123", "123"));
  EXPECT_FALSE(parental().enabled());

  // setUp asks the UI for the set-PIN dialog once and saves nothing itself.
  vm.setUp();
  EXPECT_EQ(setPinRequests.count(), 1);
  // Four characters counting the spaces: the PIN is accepted without trimming.
  EXPECT_TRUE(vm.savePin(" 12 ", " 12 "));
  EXPECT_EQ(parental().pinHash, hashPin(" 12 ")) << "hashed as typed, never stored in clear";
  EXPECT_TRUE(vm.parentalEnabled());
  EXPECT_FALSE(unlocked()) << "a new PIN starts with the lock closed";
}

TEST_F(ParentalSettingsTest, OpeningTheLockAsksThePinClosingItDoesNot) {
  ASSERT_NO_FATAL_FAILURE(enableWithPin("2468"));
  // Opening the lock while it is closed emits a prompt instead of opening it.
  vm.toggleLock();
  ASSERT_EQ(prompts.count(), 1);
  // The prompt carries the stored hash, so the dialog can check the typed PIN without the view
  // model.
  EXPECT_EQ(prompts.constLast().at(0).toString().toStdString(), hashPin("2468"))
      << "checked against the stored hash";
  EXPECT_EQ(promptTitle(), QStringLiteral("Parental control PIN"));
  vm.answerPin(false);
  EXPECT_FALSE(unlocked());
  // A second answer to a prompt that was already answered is ignored.
  vm.answerPin(true);
  EXPECT_FALSE(unlocked()) << "an answered prompt runs nothing later";

  // A new prompt, answered correctly, opens the lock both in the container and in the view model.
  vm.toggleLock();
  vm.answerPin(true);
  EXPECT_TRUE(unlocked());
  EXPECT_TRUE(vm.unlocked());

  // Closing acts at once; the prompt count stays at 2.
  vm.toggleLock();
  EXPECT_FALSE(unlocked());
  EXPECT_EQ(prompts.count(), 2) << "closing never asks";
}

TEST_F(ParentalSettingsTest, ChangePinAsksOnlyWhileLocked) {
  ASSERT_NO_FATAL_FAILURE(enableWithPin("1357"));
  // While locked, changePin asks for the PIN first, and the set-PIN dialog is requested only after
  // a correct answer.
  vm.changePin();
  EXPECT_EQ(setPinRequests.count(), 0);
  ASSERT_EQ(prompts.count(), 1);
  vm.answerPin(true);
  EXPECT_EQ(setPinRequests.count(), 1);
  EXPECT_FALSE(unlocked()) << "changing the PIN does not open the lock";

  // With the lock opened directly, changePin requests the dialog without a prompt.
  container().set(parentalUnlockedProvider, true);
  vm.changePin();
  EXPECT_EQ(prompts.count(), 1);
  EXPECT_EQ(setPinRequests.count(), 2);
  // Saving replaces the stored hash with that of the new PIN.
  ASSERT_TRUE(vm.savePin("0000", "0000"));
  EXPECT_EQ(parental().pinHash, hashPin("0000"));
}

TEST_F(ParentalSettingsTest, TurningOffAlwaysAsksAndKeepsTheLocksForALaterPin) {
  // "gone" matches no category, yet the count includes it.
  ASSERT_NO_FATAL_FAILURE(enableWithPin("1234", {"c1", "c2", "gone"}));
  EXPECT_EQ(vm.lockedCountText(), QStringLiteral("3 locked")) << "ids of no category count too";
  // The lock is open, and turning off still prompts.
  container().set(parentalUnlockedProvider, true);

  vm.turnOff();
  ASSERT_EQ(prompts.count(), 1);
  EXPECT_EQ(promptTitle(), QStringLiteral("Confirm PIN to disable"));
  vm.answerPin(true);
  // Turning off disables parental control and closes the lock.
  EXPECT_FALSE(vm.parentalEnabled());
  EXPECT_FALSE(unlocked());

  // A new PIN brings back the same three locked ids.
  ASSERT_TRUE(vm.savePin("5678", "5678"));
  EXPECT_EQ(vm.lockedCountText(), QStringLiteral("3 locked"));
}

TEST_F(ParentalSettingsTest, EditorListsEveryKindWithATickPerCategoryAndKeepsUnlistedIds) {
  // GIVEN bare ids stored by an earlier version: "news" meant the live
  // categories "news" of every playlist, "gone" is no listed category
  app().data.seed([](SQLite::Database& db) {
    test::seedPlaylist(db, {.id = "p1"});
    test::seedPlaylist(db, {.id = "p2", .priority = 1});
    test::seedCategory(db, {.id = "news", .playlistId = "p1", .name = "News", .sortIndex = 2});
    test::seedCategory(db, {.id = "sport", .playlistId = "p1", .name = "Sport", .sortIndex = 1});
    test::seedCategory(db, {.id = "news", .playlistId = "p2", .name = "News 2"});
    test::seedCategory(db, {.id = "news", .playlistId = "p1", .kind = "vod", .name = "Films"});
    test::seedCategory(db, {.id = "news", .playlistId = "p1", .kind = "series", .name = "Shows"});
  });
  ASSERT_NO_FATAL_FAILURE(enableWithPin("1234", {"news", "gone"}));
  // Emitted when the editor's list is ready to show.
  QSignalSpy opened(&vm, &ParentalSettingsViewModel::categoriesEditorRequested);
  LockedCategoriesModel& model = *vm.categories();
  // Checks the model's consistency on each change and aborts the test at the first violation.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

  vm.editLockedCategories();
  ASSERT_EQ(prompts.count(), 1) << "locked: the PIN comes first";
  EXPECT_EQ(opened.count(), 0);
  vm.answerPin(true);
  // The editor opens only after the categories load, so the test waits for the signal.
  ASSERT_TRUE(waitFor([&] { return opened.count() == 1; }));

  // THEN live, movie and series categories are listed by kind; the bare id
  // ticks the live ones only
  auto cell = [&model](int row, int role) { return model.data(model.index(row), role); };
  // Sport comes before News because sortIndex 1 is lower than 2 within p1, and p2's News 2
  // follows. The bare "news" ticks both live News rows but not the movie or series rows that share
  // the id.
  const std::vector<std::tuple<QString, QString, bool>> rows = {
      {"Sport", "Live TV", false}, {"News", "Live TV", true},  {"News 2", "Live TV", true},
      {"Films", "Movies", false},  {"Shows", "Series", false},
  };
  ASSERT_EQ(model.rowCount(), static_cast<int>(rows.size()));
  for (int row = 0; row < model.rowCount(); ++row) {
    const auto& [name, kind, locked] = rows[static_cast<std::size_t>(row)];
    EXPECT_EQ(cell(row, LockedCategoriesModel::NameRole).toString(), name) << row;
    EXPECT_EQ(cell(row, LockedCategoriesModel::KindRole).toString(), kind) << row;
    EXPECT_EQ(cell(row, LockedCategoriesModel::LockedRole).toBool(), locked) << row;
  }

  // WHEN one playlist's "news" is unticked and the movie "news" ticked
  model.toggle(2);
  EXPECT_TRUE(cell(1, LockedCategoriesModel::LockedRole).toBool()) << "the other playlist's tick stays";
  // Row 3 is the movie "news" (Films); ticking it leaves the series row 4 unticked.
  model.toggle(3);
  EXPECT_FALSE(cell(4, LockedCategoriesModel::LockedRole).toBool()) << "same id, other kind";
  // Ticks are held in the model until saveLockedCategories runs.
  EXPECT_EQ(parental().lockedCategoryIds, (std::set<std::string>{"news", "gone"})) << "nothing saved yet";

  // THEN saving names each category by kind and playlist; the unlisted id stays bare
  vm.saveLockedCategories();
  // Each ticked listed category is stored as kind, playlist and id; live p2 "news" is absent since
  // it was unticked.
  EXPECT_EQ(parental().lockedCategories, (std::set<LockedCategory>{{CategoryKind::live, "p1", "news"},
                                                                   {CategoryKind::vod, "p1", "news"}}));
  // "news" leaves the bare ids once its listed matches are named; "gone", which no listed category
  // matches, stays.
  EXPECT_EQ(parental().lockedCategoryIds, std::set<std::string>{"gone"});
  // Two named categories plus one bare id gives 3.
  EXPECT_EQ(vm.lockedCountText(), QStringLiteral("3 locked"));
}

TEST_F(ParentalSettingsTest, EditorWithoutPlaylistsOpensEmptyAndSaveKeepsTheIds) {
  ASSERT_NO_FATAL_FAILURE(enableWithPin("1234", {"a"}));
  container().set(parentalUnlockedProvider, true);
  QSignalSpy opened(&vm, &ParentalSettingsViewModel::categoriesEditorRequested);
  vm.editLockedCategories();
  // With the lock already open, the editor opens without a prompt.
  EXPECT_EQ(prompts.count(), 0) << "the open lock asks nothing";
  ASSERT_TRUE(waitFor([&] { return opened.count() == 1; }));
  EXPECT_EQ(vm.categories()->rowCount(), 0);
  vm.saveLockedCategories();
  // An empty editor's save leaves the bare id untouched.
  EXPECT_EQ(parental().lockedCategoryIds, std::set<std::string>{"a"});
  EXPECT_EQ(vm.lockedCountText(), QStringLiteral("1 locked"));
}

}  // namespace
}  // namespace kelv
