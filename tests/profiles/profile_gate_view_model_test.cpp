/*
 * Checks the profile gate's presentation layer against a shared test gate app: the avatar style
 * lookup and its painting, the row-by-row profile list model, the PIN prompt, the gate's choose
 * and add flows, and the profile editor. The GateViewModelTest fixture resets the gate app before
 * each test and reads its state container, whose profiles provider holds the stored list. The gate
 * and the editor are built on that container and hand out prompts and editors through signals,
 * which the tests catch with QSignalSpy and drive directly. Asynchronous loads and saves are
 * awaited by spinning the event loop with QTest::qWaitFor, and the test store's failLoads,
 * failSaves and saveDelayMs switches shape their outcome. The active profile and the router
 * location show whether a profile was entered.
 */
#include "features/profiles/presentation/profile_gate_view_model.h"
#include "features/profiles/application/profiles_controller.h"
#include "features/profiles/domain/pin_hash.h"
#include "features/profiles/presentation/pin_prompt_view_model.h"
#include "features/profiles/presentation/profile_editor_view_model.h"
#include "features/profiles/presentation/profile_list_model.h"
#include "profiles/gate_app.h"
#include "shared/widgets/avatars/avatar_gradient.h"
#include "shared/widgets/avatars/avatar_style.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace kelv {
namespace {

using test::activeProfile;
using test::addProfile;
using test::router;

// The style number is the index modulo eight, kept in 0..7 for negatives too, so -1 and -9 both
// give 7 and -8 gives 0.
TEST(AvatarStyleTest, AnyIndexMapsToOneOfEightStyles) {
  // The int64 extremes show the wrap cannot overflow: the minimum, -2^63, is a multiple of eight
  // and maps to 0, and the maximum, 2^63-1, leaves 7.
  const std::pair<std::int64_t, int> cases[] = {{0, 0},
                                                {7, 7},
                                                {8, 0},
                                                {9, 1},
                                                {-1, 7},
                                                {-8, 0},
                                                {-9, 7},
                                                {std::numeric_limits<std::int64_t>::min(), 0},
                                                {std::numeric_limits<std::int64_t>::max(), 7}};
  for (const auto& [index, number] : cases) EXPECT_EQ(avatarStyle(index).number, number) << index;

  // Style 1's exact gradient colours and icon name are pinned, and style 7's icon, so any change
  // to the style table shows up here.
  const AvatarStyle star = avatarStyle(1);
  EXPECT_EQ(star.from, QColor(0xE8, 0x5D, 0x8A));
  EXPECT_EQ(star.to, QColor(0xFF, 0x9F, 0xB8));
  EXPECT_EQ(star.icon, QStringLiteral("star"));
  EXPECT_EQ(avatarStyle(7).icon, QStringLiteral("bolt"));
}

QImage paintAvatar(qint64 index) {
  AvatarGradient avatar;
  avatar.setAvatarIndex(index);
  avatar.setSize(QSizeF(100, 100));
  QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
  // A new QImage's pixels are uninitialised, so this transparent fill is what lets the corner
  // check read alpha 0 where the rounded shape paints nothing.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  avatar.paint(&painter);
  return image;
}

TEST(AvatarStyleTest, PaintsARoundedSquareWithADiagonalGradient) {
  const QImage image = paintAvatar(1);
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0) << "the corner is rounded off";
  const QColor nearStart = image.pixelColor(20, 20);
  const QColor middle = image.pixelColor(50, 50);
  const QColor nearEnd = image.pixelColor(80, 80);
  // Style 1 runs from a green of 0x5D to 0x9F, so green must rise along the main diagonal from
  // (20,20) through the centre to (80,80).
  EXPECT_LT(nearStart.green(), middle.green());
  EXPECT_LT(middle.green(), nearEnd.green());
  // Points mirrored across the main diagonal share a colour only when the gradient's axis is that
  // diagonal.
  EXPECT_EQ(image.pixelColor(80, 20), image.pixelColor(20, 80)) << "the gradient runs corner to corner";
  // Since 9 mod 8 is 1 and -1 wraps to 7, the painted images must match pixel for pixel, not just
  // the style numbers.
  EXPECT_EQ(paintAvatar(9), image) << "index 9 looks like index 1";
  EXPECT_EQ(paintAvatar(-1), paintAvatar(7));
}

TEST(ProfileListModelTest, FollowsTheListRowByRow) {
  ProfileListModel model;
  // In Fatal mode the tester aborts the test as soon as the model sends signals or answers that
  // break QAbstractItemModel's rules, so every setProfiles call below is also checked for
  // consistency.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  const auto profile = [](std::string id, std::string name) {
    Profile p;
    p.id = std::move(id);
    p.name = std::move(name);
    return p;
  };
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

  // From an empty model the three rows arrive as three separate rowsInserted signals, not one
  // insert or a reset.
  model.setProfiles({profile("a", "Ann"), profile("b", "Bob"), profile("c", "Cy")});
  EXPECT_EQ(inserted.count(), 3);
  // Against a, b, c: b is dropped (one removal), d is appended (the fourth insert), and Cy's
  // rename to Cyd is a change of row 1, where c sits once b is gone.
  model.setProfiles({profile("a", "Ann"), profile("c", "Cyd"), profile("d", "Di")});
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(inserted.count(), 4);
  ASSERT_EQ(changed.count(), 1) << "only the renamed row changes";
  EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 1);
  EXPECT_EQ(reset.count(), 0);

  // d now comes before a, the reverse of their earlier order, which the model answers with one
  // full reset instead of moves.
  model.setProfiles({profile("d", "Di"), profile("a", "Ann")});
  EXPECT_EQ(reset.count(), 1) << "a reordering starts afresh";
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.data(model.index(0), ProfileListModel::NameRole), QStringLiteral("Di"));

  Profile locked = profile("d", "Di");
  locked.pinHash = hashPin("1");
  locked.isKids = true;
  locked.avatarIndex = 5;
  model.setProfiles({locked, profile("a", "Ann")});
  const QModelIndex first = model.index(0);
  EXPECT_TRUE(model.data(first, ProfileListModel::HasPinRole).toBool());
  EXPECT_TRUE(model.data(first, ProfileListModel::IsKidsRole).toBool());
  EXPECT_EQ(model.data(first, ProfileListModel::AvatarIndexRole).toLongLong(), 5);
  EXPECT_EQ(model.data(first, ProfileListModel::ProfileIdRole), QStringLiteral("d"));
}

TEST(PinPromptTest, OnlyTheExactPinUnlocksAndTheErrorStays) {
  // The prompt holds only the hash of the PIN and compares typed input against it.
  PinPromptViewModel prompt(QString::fromStdString(hashPin("1234")), nullptr);
  QSignalSpy unlocked(&prompt, &PinPromptViewModel::unlocked);
  QSignalSpy wrong(&prompt, &PinPromptViewModel::wrongPin);
  EXPECT_EQ(prompt.displayTitle(), QStringLiteral("Enter PIN"));
  EXPECT_EQ(prompt.errorText(), QString());

  // Spaces are not trimmed, so "1234 " and " 1234" fail like "0000" and the empty string, each
  // emitting wrongPin.
  for (const char* entry : {"0000", "1234 ", " 1234", ""}) {
    EXPECT_FALSE(prompt.check(QString::fromLatin1(entry))) << entry;
  }
  EXPECT_EQ(wrong.count(), 4);
  EXPECT_EQ(prompt.errorText(), QStringLiteral("Incorrect PIN"));
  // Wrong attempts do not lock the prompt; the correct PIN still unlocks.
  EXPECT_TRUE(prompt.check(QStringLiteral("1234"))) << "the right PIN after wrong ones still unlocks";
  EXPECT_EQ(unlocked.count(), 1);
  EXPECT_EQ(prompt.errorText(), QStringLiteral("Incorrect PIN")) << "the error stays until the dialog closes";

  prompt.setTitle(QStringLiteral("Parental control PIN"));
  EXPECT_EQ(prompt.displayTitle(), QStringLiteral("Parental control PIN"));
}

// A default-constructed prompt has no hash, and neither an empty entry nor a digit may match it.
TEST(PinPromptTest, WithoutAStoredHashNothingUnlocks) {
  PinPromptViewModel prompt;
  EXPECT_FALSE(prompt.check(QString()));
  EXPECT_FALSE(prompt.check(QStringLiteral("0")));
}

class GateViewModelTest : public ::testing::Test {
 protected:
  // The gate app and its container are shared between tests, so each test starts from a reset
  // gate.
  void SetUp() override { test::resetGate(); }

  static state::Container& container() { return *test::gateApp().container; }
  static std::vector<Profile> stored() {
    return test::runTask(container().notifier(profilesProvider).profiles());
  }

  // Saves and waits for the result: saved, or a failure message.
  static void saveAndWait(ProfileEditorViewModel& editor) {
    editor.save();
    // Busy clears when the save ends either way; an ASSERT in a void helper only leaves the
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.busy(); }, 10000));
  }
};

TEST_F(GateViewModelTest, ShowsTheListOnceLoadedAndAFailedLoadAsFailed) {
  addProfile("Ann");
  // The gate must report Ready with Ann's row right after construction, with no wait.
  ProfileGateViewModel gate(container(), nullptr);
  // gate.profiles() is the model the view shows, so it too is checked for rule-breaking signals
  // while the list changes.
  QAbstractItemModelTester tester(gate.profiles(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(gate.status(), ProfileGateViewModel::Status::Ready);
  EXPECT_EQ(gate.profiles()->rowCount(), 1);

  addProfile("Bob");
  EXPECT_EQ(gate.profiles()->rowCount(), 2) << "the gate follows the list";

  // failLoads makes the store's loads fail; invalidating the provider forces a reload whose
  // failure arrives asynchronously, hence the wait for Failed.
  test::gateApp().profiles->failLoads = true;
  container().invalidate(profilesProvider);
  EXPECT_TRUE(QTest::qWaitFor([&] { return gate.status() == ProfileGateViewModel::Status::Failed; }, 5000));
  // Neither adding nor choosing row 0 may enter a profile while the list is in the failed state.
  gate.addProfile();
  gate.choose(0);
  EXPECT_FALSE(activeProfile()) << "a failed list offers nothing to choose";
}

TEST_F(GateViewModelTest, AProfileWithoutPinIsEnteredAtOnce) {
  addProfile("Ann");
  const Profile bob = addProfile("Bob", 3);
  ProfileGateViewModel gate(container(), nullptr);
  QSignalSpy pin(&gate, &ProfileGateViewModel::pinRequested);
  // With two rows, 5 and -1 are out of range and must be ignored with no prompt and no entry.
  gate.choose(5);
  gate.choose(-1);
  EXPECT_FALSE(activeProfile()) << "rows out of range do nothing";

  // Bob has no PIN, so choosing his row enters him directly and routes to /home without
  // pinRequested.
  gate.choose(1);
  EXPECT_EQ(pin.count(), 0);
  ASSERT_TRUE(activeProfile());
  EXPECT_EQ(activeProfile()->id, bob.id);
  EXPECT_EQ(router().location(), QStringLiteral("/home"));
}

TEST_F(GateViewModelTest, AProfileWithPinIsEnteredOnlyAfterTheRightPin) {
  const Profile locked = addProfile("Locked", 0, "2468");
  ProfileGateViewModel gate(container(), nullptr);
  QSignalSpy pin(&gate, &ProfileGateViewModel::pinRequested);
  gate.choose(0);
  ASSERT_EQ(pin.count(), 1);
  // pinRequested carries the prompt the view must show; the gate enters the profile only when that
  // prompt unlocks.
  auto* prompt = pin.at(0).at(0).value<PinPromptViewModel*>();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->displayTitle(), QStringLiteral("Enter PIN"));

  // GIVEN a cancelled prompt THEN nothing changes; a new choice asks again.
  EXPECT_FALSE(activeProfile());
  // The first prompt is never answered, which stands for a cancelled dialog, so the route stays on
  // /profiles and choosing again must emit a fresh prompt.
  EXPECT_EQ(router().location(), QStringLiteral("/profiles"));
  gate.choose(0);
  ASSERT_EQ(pin.count(), 2);
  prompt = pin.at(1).at(0).value<PinPromptViewModel*>();
  // A wrong PIN leaves nothing active; only the right one enters Locked and routes home.
  prompt->check(QStringLiteral("1111"));
  EXPECT_FALSE(activeProfile());
  prompt->check(QStringLiteral("2468"));
  ASSERT_TRUE(activeProfile());
  EXPECT_EQ(activeProfile()->id, locked.id);
  EXPECT_EQ(router().location(), QStringLiteral("/home"));
}

TEST_F(GateViewModelTest, ANewProfileIsEnteredWithoutItsPin) {
  ProfileGateViewModel gate(container(), nullptr);
  EXPECT_EQ(gate.profiles()->rowCount(), 0);
  // editorRequested carries the editor view model the view opens; the gate learns of a save only
  // through it.
  QSignalSpy editors(&gate, &ProfileGateViewModel::editorRequested);
  QSignalSpy pin(&gate, &ProfileGateViewModel::pinRequested);
  gate.addProfile();
  ASSERT_EQ(editors.count(), 1);
  auto* editor = editors.at(0).at(0).value<ProfileEditorViewModel*>();
  // A fresh editor has no profile id, so it is not editing and shows the new-profile title and
  // optional PIN label.
  EXPECT_FALSE(editor->editing());
  EXPECT_EQ(editor->title(), QStringLiteral("New profile"));
  EXPECT_EQ(editor->pinLabel(), QStringLiteral("PIN (optional)"));

  // A name of spaces trims to nothing, so save starts nothing: busy stays false and no error text
  // is set.
  editor->setName(QStringLiteral("   "));
  editor->save();
  EXPECT_FALSE(editor->busy()) << "a blank name is refused silently";
  EXPECT_EQ(editor->errorText(), QString());

  // The name is stored trimmed as "Kim", and the PIN only as hashPin("1357").
  editor->setName(QStringLiteral("  Kim  "));
  editor->setAvatarIndex(6);
  editor->setIsKids(true);
  editor->setPin(QStringLiteral("1357"));
  ASSERT_NO_FATAL_FAILURE(saveAndWait(*editor));

  const auto list = stored();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "Kim");
  EXPECT_EQ(list[0].avatarIndex, 6);
  EXPECT_TRUE(list[0].isKids);
  EXPECT_EQ(list[0].pinHash, hashPin("1357"));
  // The new profile has a PIN, yet its creator is not asked for it: it becomes active and the
  // route moves to /home.
  EXPECT_EQ(pin.count(), 0);
  ASSERT_TRUE(activeProfile());
  EXPECT_EQ(activeProfile()->id, list[0].id);
  EXPECT_EQ(router().location(), QStringLiteral("/home"));
}

TEST_F(GateViewModelTest, AGateClosedDuringASaveEntersNothing) {
  // A 30 ms save delay keeps the save in flight long enough for the gate to be destroyed first.
  test::gateApp().profiles->saveDelayMs = 30;
  auto gate = std::make_unique<ProfileGateViewModel>(container(), nullptr);
  QSignalSpy editors(gate.get(), &ProfileGateViewModel::editorRequested);
  gate->addProfile();
  auto* editor = editors.at(0).at(0).value<ProfileEditorViewModel*>();
  editor->setName(QStringLiteral("Late"));
  editor->save();
  ASSERT_TRUE(editor->busy());
  // QPointer turns null when the QObject it watches is deleted, which shows that destroying the
  // gate took the editor with it.
  const QPointer<ProfileEditorViewModel> watched(editor);
  gate.reset();
  // Only the editor tells the gate of a save: gone with it, the save can enter no one.
  EXPECT_TRUE(watched.isNull()) << "the editor outlived its gate";
  // The profile is listed last in the save: by then the save has ended.
  ASSERT_TRUE(QTest::qWaitFor([] { return stored().size() == 1; }, 10000));
  // Although the profile was stored, it is not active and the route stays on the gate.
  EXPECT_FALSE(activeProfile());
  EXPECT_EQ(router().location(), QStringLiteral("/profiles"));
}

// The name field keeps at most 24 characters and the PIN field 8: 30 letters become 24, and
// "1234567890" becomes "12345678".
TEST_F(GateViewModelTest, FieldsStopAtTheirLengths) {
  ProfileEditorViewModel editor(container(), nullptr);
  editor.setName(QString(30, QLatin1Char('n')));
  editor.setPin(QStringLiteral("1234567890"));
  EXPECT_EQ(editor.name().size(), 24);
  EXPECT_EQ(editor.pin(), QStringLiteral("12345678"));
}

TEST_F(GateViewModelTest, EditingReplacesOrRemovesThePin) {
  // Each case gives the old PIN, what is typed into the PIN field, the hash expected afterwards,
  // and the label shown for that old PIN.
  struct Case {
    const char* oldPin;
    const char* field;
    std::optional<std::string> storedHash;
    const char* pinLabel;
  } const cases[] = {
      {"1234", "", std::nullopt, "New PIN (leave empty to remove)"},
      {"1234", "9", hashPin("9"), "New PIN (leave empty to remove)"},
      {"", "", std::nullopt, "PIN (optional)"},
      {"", "42", hashPin("42"), "PIN (optional)"},
  };
  // Each case creates Ann afresh and deletes her at the end, so the list holds exactly one profile
  // at every check.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.oldPin) + " -> " + c.field);
    const Profile original = addProfile("Ann", 12, c.oldPin);
    ProfileEditorViewModel editor(container(), nullptr);
    editor.setProfileId(QString::fromStdString(original.id));
    ASSERT_TRUE(editor.editing());
    EXPECT_EQ(editor.title(), QStringLiteral("Edit profile"));
    EXPECT_EQ(editor.pinLabel(), QString::fromLatin1(c.pinLabel));
    EXPECT_EQ(editor.name(), QStringLiteral("Ann"));
    EXPECT_EQ(editor.avatarIndex(), 12);
    // The picker's style is the index modulo eight, so index 12 marks style 4 while avatarIndex
    // keeps 12.
    EXPECT_EQ(editor.avatarStyle(), 4) << "the picker marks the avatar that looks the same";
    EXPECT_EQ(editor.pin(), QString()) << "the PIN field always starts empty";

    // " Anna " is saved trimmed; the avatar is never picked, so the stored index must stay 12
    // rather than become the picker's 4.
    editor.setName(QStringLiteral(" Anna "));
    editor.setPin(QString::fromLatin1(c.field));
    QSignalSpy saved(&editor, &ProfileEditorViewModel::saved);
    ASSERT_NO_FATAL_FAILURE(saveAndWait(editor));
    ASSERT_EQ(saved.count(), 1);
    const auto list = stored();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, original.id);
    EXPECT_EQ(list[0].name, "Anna");
    EXPECT_EQ(list[0].avatarIndex, 12) << "an avatar not picked again stays as it was";
    // With an old PIN, an empty field removes it and "9" replaces it; without one, empty keeps no
    // PIN and "42" adds one.
    EXPECT_EQ(list[0].pinHash, c.storedHash);
    EXPECT_EQ(editor.savedProfile()->pinHash, c.storedHash);
    test::runTask(container().notifier(profilesProvider).deleteProfile(original.id));
  }
}

TEST_F(GateViewModelTest, AFailedSaveKeepsTheDialogOpenWithTheReason) {
  ProfileEditorViewModel editor(container(), nullptr);
  QSignalSpy saved(&editor, &ProfileEditorViewModel::saved);
  editor.setName(QStringLiteral("Ann"));
  // failSaves makes the store reject saves; saveAndWait still returns once busy clears.
  test::gateApp().profiles->failSaves = true;
  ASSERT_NO_FATAL_FAILURE(saveAndWait(editor));
  EXPECT_EQ(saved.count(), 0);
  EXPECT_TRUE(stored().empty());
  EXPECT_EQ(editor.errorText(), QStringLiteral("Could not save"));

  // The same editor saves again once the store accepts; success emits saved and clears the old
  // reason.
  test::gateApp().profiles->failSaves = false;
  ASSERT_NO_FATAL_FAILURE(saveAndWait(editor));
  EXPECT_EQ(saved.count(), 1);
  EXPECT_EQ(editor.errorText(), QString()) << "a later save that works clears the reason";
}

}  // namespace
}  // namespace kelv
