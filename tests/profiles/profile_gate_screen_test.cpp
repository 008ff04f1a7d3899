/*
 * Tests the profile gate QML page in a real window, backed by the shared GateApp container. Each
 * test starts from resetGate(). load() creates a page from the Kelv resource module with initial
 * properties, parents it into the window and shows it. Tests then send key events or invoke
 * signals, and check focus, visibility, dialogs, the active profile and the router location. The
 * helpers find named items in the item tree, and popups through the page's children that are
 * currently opened.
 */
#include "app/qml_module.h"
#include "core/state/qml_container.h"
#include "features/profiles/application/profiles_controller.h"
#include "features/profiles/domain/pin_hash.h"
#include "features/profiles/presentation/profile_editor_view_model.h"
#include "features/profiles/presentation/profile_gate_view_model.h"
#include "profiles/gate_app.h"
#include "support/popup_walk.h"
#include "support/quick_find.h"
#include "support/screen_window.h"
#include "support/wait.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kelv {
namespace {

using test::waitFor;

using test::activeProfile;
using test::addProfile;
using test::router;

// The gate page in its own window, driven with real key events.
class ProfileGateScreenTest : public ::testing::Test {
 protected:
  // resetGate runs first, so every test starts with no profiles and at "/profiles". The container
  // must be registered on the engine before any QML is created.
  void SetUp() override {
    test::resetGate();
    window.resize(1280, 800);
    addAppModuleImportPath(engine);
    state::setQmlContainer(engine, *test::gateApp().container);
  }

  void load(const QString& file, const QVariantMap& properties = {}) {
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Kelv/") + file));
    // Qt 6.4 crashes creating a component that failed to load.
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    root.reset(component.createWithInitialProperties(properties));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    auto* item = qobject_cast<QQuickItem*>(root.get());
    ASSERT_NE(item, nullptr);
    item->setParentItem(window.contentItem());
    // Sized to the window, so the page lays out at 1280 × 800.
    item->setSize(window.size());
    window.show();
    // One event pass lets the shown window and its items settle before the test acts.
    QCoreApplication::processEvents();
  }

  void openGate() {
    ASSERT_NO_FATAL_FAILURE(load(QStringLiteral("features/profiles/presentation/ProfileGateScreen.qml")));
    auto* model = root->property("viewModel").value<ProfileGateViewModel*>();
    ASSERT_NE(model, nullptr);
    // Waits until the view model has left Loading, whether it is now ready or failed; the
    // failed-load test relies on both counting.
    ASSERT_TRUE(waitFor([model] { return model->status() != ProfileGateViewModel::Status::Loading; }));
  }

  // Repeater delegates and popup contents are reached through the item tree;
  // popups themselves through their QObject parent, the page.
  QQuickItem* find(const QString& name) const { return test::findItem(window.contentItem(), name); }
  // Only an opened popup counts, so waiting for nullptr means the dialog has closed.
  QObject* dialog(const char* name) const {
    for (QObject* o : root->findChildren<QObject*>(QString::fromLatin1(name))) {
      if (o->property("opened").toBool()) return o;
    }
    return nullptr;
  }
  // Inside a popup's frame, which lives in the window's overlay.
  static QQuickItem* inDialog(QObject* popup, const char* name) {
    // Popup contents sit under a frame in the window's overlay, not under the page. A popup
    // without a content item yields a search from null.
    auto* content = popup->property("contentItem").value<QQuickItem*>();
    return test::findItem(content ? content->parentItem() : nullptr, QString::fromLatin1(name));
  }
  bool focused(const QString& name) const {
    auto* item = find(name);
    return item && item->hasActiveFocus();
  }

  void key(Qt::Key k) { QTest::keyClick(&window, k); }
  void type(const QString& text) {
    // Each character is sent as its Latin-1 key.
    for (const QChar c : text) QTest::keyClick(&window, c.toLatin1());
  }

  // Destroyed in reverse order: root first, then the window, then the engine that created root.
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QObject> root;
};

// With no profiles, only the add tile exists and it takes the focus. The heading text and the
// logo's size of 28 are checked as the page sets them.
TEST_F(ProfileGateScreenTest, WithoutProfilesOnlyTheAddTileShowsAndHasTheFocus) {
  ASSERT_NO_FATAL_FAILURE(openGate());
  EXPECT_EQ(find(QStringLiteral("heading"))->property("text").toString(), QStringLiteral("Who's watching?"));
  EXPECT_DOUBLE_EQ(find(QStringLiteral("logo"))->property("size").toDouble(), 28.0);
  EXPECT_EQ(find(QStringLiteral("profileTile0")), nullptr);
  EXPECT_TRUE(waitFor([this] { return focused(QStringLiteral("addProfileTile")); }));
}

// Bob has a PIN and is a kids profile, so only his tile shows the lock badge and the kids label.
// Right moves from Ann to Bob and then to the add tile; two Lefts return to Ann.
TEST_F(ProfileGateScreenTest, TilesShowLockAndKidsAndArrowsMoveBetweenThem) {
  addProfile("Ann", 2);
  addProfile("Bob", 0, "1234", true);
  ASSERT_NO_FATAL_FAILURE(openGate());
  ASSERT_TRUE(waitFor([this] { return focused(QStringLiteral("profileTile0")); }))
      << "the first profile has the focus";
  auto* ann = find(QStringLiteral("profileTile0"));
  auto* bob = find(QStringLiteral("profileTile1"));
  ASSERT_NE(bob, nullptr);
  EXPECT_FALSE(test::findItem(ann, QStringLiteral("lockBadge"))->isVisible());
  EXPECT_TRUE(test::findItem(bob, QStringLiteral("lockBadge"))->isVisible());
  EXPECT_FALSE(test::findItem(ann, QStringLiteral("kidsLabel"))->isVisible());
  EXPECT_TRUE(test::findItem(bob, QStringLiteral("kidsLabel"))->isVisible());
  EXPECT_EQ(bob->property("label").toString(), QStringLiteral("Profile Bob"));

  key(Qt::Key_Right);
  EXPECT_TRUE(bob->hasActiveFocus());
  key(Qt::Key_Right);
  EXPECT_TRUE(focused(QStringLiteral("addProfileTile")));
  key(Qt::Key_Left);
  key(Qt::Key_Left);
  EXPECT_TRUE(ann->hasActiveFocus());
}

// Return and Space both open the PIN prompt on a locked tile. Escape closes it without selecting
// anyone. Typing nine digits keeps eight, and a wrong PIN clears the field and shows an error. The
// right PIN activates Bob and routes to "/home".
TEST_F(ProfileGateScreenTest, PinProfileAsksForThePinUntilItIsRight) {
  const Profile bob = addProfile("Bob", 1, "1234");
  ASSERT_NO_FATAL_FAILURE(openGate());
  ASSERT_TRUE(waitFor([this] { return focused(QStringLiteral("profileTile0")); }));

  // Escape dismisses the prompt: nothing changes.
  key(Qt::Key_Return);
  ASSERT_TRUE(waitFor([this] { return dialog("pinDialog") != nullptr; }));
  EXPECT_EQ(dialog("pinDialog")->property("title").toString(), QStringLiteral("Enter PIN"));
  key(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([this] { return dialog("pinDialog") == nullptr; }));
  EXPECT_FALSE(activeProfile());
  EXPECT_EQ(router().location(), QStringLiteral("/profiles"));

  ASSERT_TRUE(waitFor([this] { return focused(QStringLiteral("profileTile0")); }));
  key(Qt::Key_Space);
  ASSERT_TRUE(waitFor([this] { return dialog("pinDialog") != nullptr; }));
  QObject* prompt = dialog("pinDialog");
  auto* field = inDialog(prompt, "pinField");
  ASSERT_TRUE(waitFor([field] { return field->hasActiveFocus(); }));
  type(QStringLiteral("123456789"));
  EXPECT_EQ(field->property("text").toString(), QStringLiteral("12345678")) << "at most 8 characters";
  key(Qt::Key_Return);
  EXPECT_EQ(field->property("text").toString(), QString()) << "a wrong PIN empties the field";
  EXPECT_EQ(inDialog(prompt, "pinError")->property("text").toString(), QStringLiteral("Incorrect PIN"));
  EXPECT_FALSE(activeProfile());

  type(QStringLiteral("1234"));
  key(Qt::Key_Return);
  ASSERT_TRUE(activeProfile());
  EXPECT_EQ(activeProfile()->id, bob.id);
  EXPECT_EQ(router().location(), QStringLiteral("/home"));
}

// A blank name must not start a save. Then a 29-character name is cut to 24, three Tabs and Space
// pick the third avatar, and a save activates the new profile and routes home.
TEST_F(ProfileGateScreenTest, AddTileCreatesAProfileThatBecomesActive) {
  ASSERT_NO_FATAL_FAILURE(openGate());
  ASSERT_TRUE(waitFor([this] { return focused(QStringLiteral("addProfileTile")); }));
  key(Qt::Key_Return);
  ASSERT_TRUE(waitFor([this] { return dialog("profileDialog") != nullptr; }));
  QObject* form = dialog("profileDialog");
  EXPECT_EQ(form->property("title").toString(), QStringLiteral("New profile"));
  auto* name = inDialog(form, "nameField");
  ASSERT_TRUE(waitFor([name] { return name->hasActiveFocus(); }));

  // GIVEN only spaces WHEN saving THEN no save starts, so nothing can close the dialog later.
  type(QStringLiteral("   "));
  key(Qt::Key_Return);
  auto* editor = form->property("editor").value<ProfileEditorViewModel*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->busy()) << "a blank name started a save";
  // Pending writes are flushed so the row count reflects anything a save might have started.
  test::gateApp().data.drainWrites();
  EXPECT_EQ(test::gateApp().data.count("SELECT COUNT(*) FROM profiles"), 0);
  EXPECT_NE(dialog("profileDialog"), nullptr);

  type(QStringLiteral("A very long profile name here"));
  // The field holds the three spaces typed earlier plus the first 21 characters of the new text: "
  // A very long profile n".
  EXPECT_EQ(name->property("text").toString().size(), 24) << "at most 24 characters";
  // The test relies on the dialog's focus order taking three Tabs from the name field to reach
  // avatar2.
  key(Qt::Key_Tab);
  key(Qt::Key_Tab);
  key(Qt::Key_Tab);
  key(Qt::Key_Space);  // the third avatar
  auto* third = inDialog(form, "avatar2");
  ASSERT_TRUE(third->hasActiveFocus());
  EXPECT_DOUBLE_EQ(third->opacity(), 1.0);
  // One not chosen dims its picture, not the focus ring it draws.
  EXPECT_DOUBLE_EQ(inDialog(form, "avatar0")->opacity(), 1.0);
  EXPECT_DOUBLE_EQ(test::findItem(inDialog(form, "avatar0"), QStringLiteral("avatarPicture"))->opacity(),
                   0.45);
  EXPECT_EQ(third->property("label").toString(), QStringLiteral("Avatar 3"));

  // The clicked signal is invoked directly instead of simulating a mouse press.
  QMetaObject::invokeMethod(inDialog(form, "saveButton"), "clicked");
  ASSERT_TRUE(waitFor([] { return activeProfile().has_value(); }));
  // Trimming the three leading spaces leaves "A very long profile n", 21 characters.
  EXPECT_EQ(activeProfile()->name, "A very long profile n") << "the leading spaces typed first are trimmed";
  EXPECT_EQ(activeProfile()->avatarIndex, 2);
  EXPECT_EQ(router().location(), QStringLiteral("/home"));
}

TEST_F(ProfileGateScreenTest, FailedLoadShowsOnlyTheMessage) {
  // Invalidating after setting failLoads makes the page's load fail. The page must then show only
  // the message, with even the add tile hidden.
  test::gateApp().profiles->failLoads = true;
  test::gateApp().container->invalidate(profilesProvider);
  ASSERT_NO_FATAL_FAILURE(openGate());
  auto* failed = find(QStringLiteral("loadFailed"));
  EXPECT_TRUE(failed->isVisible());
  EXPECT_EQ(failed->property("text").toString(), QStringLiteral("Could not load profiles"));
  EXPECT_FALSE(find(QStringLiteral("addProfileTile"))->isVisible());
}

// The dialogs as the settings screen opens them: editing a profile with a PIN.
TEST_F(ProfileGateScreenTest, EditDialogSavedWithAnEmptyPinRemovesIt) {
  // The edit dialog is created on its own with the page as parent, then pointed at Ann through its
  // editor's profileId. Pressing Return saves with the PIN field left empty, which must remove her
  // lock. The save must also leave no profile active.
  const Profile ann = addProfile("Ann", 0, "1234");
  ASSERT_NO_FATAL_FAILURE(openGate());
  ASSERT_TRUE(waitFor([this] { return find(QStringLiteral("profileTile0")) != nullptr; }));
  auto* badge = test::findItem(find(QStringLiteral("profileTile0")), QStringLiteral("lockBadge"));
  ASSERT_TRUE(badge->isVisible());

  QQmlComponent component(
      &engine,
      QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/profiles/presentation/CreateProfileDialog.qml")));
  ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
  // The "parent" initial property places the popup under the page, so it shows in this window.
  std::unique_ptr<QObject> edit(
      component.createWithInitialProperties({{"parent", QVariant::fromValue(root.get())}}));
  ASSERT_NE(edit, nullptr);
  QObject* editor = edit->property("editor").value<QObject*>();
  editor->setProperty("profileId", QString::fromStdString(ann.id));
  QMetaObject::invokeMethod(edit.get(), "open");
  ASSERT_TRUE(waitFor([&] { return edit->property("opened").toBool(); }));
  EXPECT_EQ(edit->property("title").toString(), QStringLiteral("Edit profile"));
  auto* name = inDialog(edit.get(), "nameField");
  EXPECT_EQ(name->property("text").toString(), QStringLiteral("Ann"));
  ASSERT_TRUE(waitFor([name] { return name->hasActiveFocus(); }));
  key(Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return !edit->property("visible").toBool(); }));
  EXPECT_TRUE(edit->property("succeeded").toBool());
  EXPECT_TRUE(waitFor([badge] { return !badge->isVisible(); })) << "the tile loses its lock";
  EXPECT_FALSE(activeProfile()) << "editing selects nothing";
}

// The parental section's use: a titled prompt that reports its result.
TEST_F(ProfileGateScreenTest, PinDialogReportsFalseWhenCancelled) {
  ASSERT_NO_FATAL_FAILURE(openGate());
  QQmlComponent component(
      &engine, QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/profiles/presentation/PinDialog.qml")));
  ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
  std::unique_ptr<QObject> pin(
      component.createWithInitialProperties({{"parent", QVariant::fromValue(root.get())}}));
  QObject* prompt = pin->property("prompt").value<QObject*>();
  prompt->setProperty("pinHash", QString::fromStdString(hashPin("0")));
  prompt->setProperty("title", QStringLiteral("Parental control PIN"));
  QSignalSpy finished(pin.get(), SIGNAL(finished(bool)));
  QMetaObject::invokeMethod(pin.get(), "open");
  ASSERT_TRUE(waitFor([&] { return pin->property("opened").toBool(); }));
  EXPECT_EQ(pin->property("title").toString(), QStringLiteral("Parental control PIN"));
  QMetaObject::invokeMethod(inDialog(pin.get(), "cancelButton"), "clicked");
  ASSERT_TRUE(waitFor([&] { return !pin->property("visible").toBool(); }));
  ASSERT_EQ(finished.count(), 1);
  EXPECT_FALSE(finished.at(0).at(0).toBool());
}

// With the mouse: the names read in full, a click on a profile enters it, the
// lock badge is a real icon, and the PIN prompt of a locked one is dark.
TEST_F(ProfileGateScreenTest, MouseEntersAProfileAndOpensThePinPrompt) {
  addProfile("Ann", 2);
  addProfile("Bob", 0, "1234", true);
  // ScreenWindow loads the gate page with the shared container, in a window of its own.
  test::ScreenWindow gate(
      *test::gateApp().container,
      QStringLiteral("qrc:/qt/qml/Kelv/features/profiles/presentation/ProfileGateScreen.qml"), {});
  ASSERT_NE(gate.item, nullptr);
  KELV_WAIT_TRUE(gate.find<QQuickItem>(QStringLiteral("profileTile1")) != nullptr);
  auto* badge =
      test::findItem(gate.find<QQuickItem>(QStringLiteral("profileTile1")), QStringLiteral("lockBadge"));
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(gate.textsFit({QStringLiteral("heading")}));
  EXPECT_TRUE(test::ScreenWindow::textFits(badge, QStringLiteral("lockBadge")));
  // Saves an image of the page under this name.
  gate.grab(QStringLiteral("profile-gate"));

  // The same opened-popup search as dialog(), but over the ScreenWindow's object.
  const auto openPrompt = [&gate]() -> QObject* {
    for (QObject* o : gate.object->findChildren<QObject*>(QStringLiteral("pinDialog"))) {
      if (o->property("opened").toBool()) return o;
    }
    return nullptr;
  };
  ASSERT_TRUE(gate.click(QStringLiteral("profileTile1")));
  QObject* prompt = nullptr;
  KELV_WAIT_TRUE((prompt = openPrompt()) != nullptr);
  auto* surface = prompt->property("background").value<QQuickItem*>();
  ASSERT_NE(surface, nullptr);
  // Lightness below 0.3 is the test's threshold for a dark dialog surface.
  EXPECT_LT(surface->property("color").value<QColor>().lightnessF(), 0.3) << "a dark dialog";
  gate.grab(QStringLiteral("profile-gate-pin"));
  // QPointer goes null if the popup is destroyed on close, so the wait below holds either way.
  QPointer<QObject> closing(prompt);
  QTest::keyClick(&gate.window, Qt::Key_Escape);
  KELV_WAIT_TRUE(closing.isNull() || !closing->property("visible").toBool());

  // Ann has no PIN, so a click on her tile activates her directly.
  ASSERT_TRUE(gate.click(QStringLiteral("profileTile0")));
  KELV_WAIT_TRUE(activeProfile() && activeProfile()->name == "Ann");
}

// The gate's dialogs with the keyboard alone, in English and Arabic: the PIN
// prompt of a locked profile and a new profile's dialog, each from the tile
// that has the keyboard and back to it.
TEST_F(ProfileGateScreenTest, ItsDialogsGoByTheKeyboard) {
  addProfile("Bob", 0, "1234");
  // The language is changed on the shared container and set back to "en" at the end, since the
  // container outlives this test.
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    test::useLanguage(*test::gateApp().container, language);
    for (const auto& [opener, walk] :
         {std::pair{"profileTile0", test::PopupWalk{"pinDialog", {Qt::Key_Return}, "pinField", "*"}},
          std::pair{"addProfileTile",
                    test::PopupWalk{"profileDialog", {Qt::Key_Return}, "nameField", "*"}}}) {
      // A fresh window for each opener and language, activated so it receives key events.
      test::ScreenWindow gate(
          *test::gateApp().container,
          QStringLiteral("qrc:/qt/qml/Kelv/features/profiles/presentation/ProfileGateScreen.qml"), {});
      gate.window.requestActivate();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&gate.window));
      // A structured binding cannot be captured by the wait's lambda.
      const QString openerName = QString::fromLatin1(opener);
      QQuickItem* from = nullptr;
      KELV_WAIT_TRUE((from = gate.find<QQuickItem>(openerName)) != nullptr);
      // TabFocusReason gives the opener focus as keyboard navigation would.
      from->forceActiveFocus(Qt::TabFocusReason);
      // The walk from the initialiser list is const, so it is copied to set back to the opener,
      // where focus must return after the popup closes.
      test::PopupWalk each = walk;
      each.back = openerName;
      // Each walk's images are named by popup and language.
      test::walkPopup(gate, each,
                      QStringLiteral("profile-gate-%1-%2")
                          .arg(QString::fromLatin1(walk.popup), QString::fromLatin1(language)));
    }
  }
  test::useLanguage(*test::gateApp().container, "en");
}

}  // namespace
}  // namespace kelv
