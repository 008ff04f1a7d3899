// The settings page reached from the sidebar with the keyboard alone, in
// English and Arabic: it starts on its first row, the language row, which
// opens the picker and has the keyboard again when the picker closes.
#include "shell_app.h"
#include "support/focus_ring.h"

#include <QQuickItem>
#include <QTest>

namespace kelv {
namespace {

class SettingsKeyboardTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    app().signIn(std::nullopt);
    test::useLanguage(*app().container, GetParam());
    app().router().go(QStringLiteral("/home"));
  }
  void TearDown() override {
    app().router().go(QStringLiteral("/home"));
    test::useLanguage(*app().container, "en");
  }
  static test::ShellApp& app() { return test::shellApp(); }
};

TEST_P(SettingsKeyboardTest, ReturnOnTheSidebarEntryStartsOnTheLanguageRowWhichOpensThePicker) {
  test::QmlWindow root(QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {}, {1280, 800});
  ASSERT_NE(root.item, nullptr);
  QQuickItem* entry = nullptr;
  KELV_WAIT_TRUE((entry = root.shown(QStringLiteral("destination:/settings"))) != nullptr);
  // Where the keyboard stands on the sidebar is not what is checked here.
  entry->forceActiveFocus();
  QTest::keyClick(&root.window, Qt::Key_Return);
  KELV_WAIT_EQ(app().router().location(), QStringLiteral("/settings"));
  ASSERT_TRUE(test::keyboardOnDrawn(root.window, QStringLiteral("language-tile")));

  QTest::keyClick(&root.window, Qt::Key_Down);
  ASSERT_TRUE(test::keyboardOnDrawn(root.window, QStringLiteral("themeTile")));
  QTest::keyClick(&root.window, Qt::Key_Up);
  ASSERT_TRUE(test::keyboardOnDrawn(root.window, QStringLiteral("language-tile")));

  QTest::keyClick(&root.window, Qt::Key_Return);
  auto* picker = root.find<QObject>(QStringLiteral("languagePicker"));
  ASSERT_NE(picker, nullptr);
  KELV_WAIT_TRUE(picker->property("opened").toBool());
  auto* list = root.find<QQuickItem>(QStringLiteral("languageList"));
  KELV_WAIT_TRUE(list->hasActiveFocus());
  QTest::keyClick(&root.window, Qt::Key_Escape);
  KELV_WAIT_TRUE(!picker->property("visible").toBool());
  ASSERT_TRUE(test::keyboardOnDrawn(root.window, QStringLiteral("language-tile")));
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsKeyboardTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace kelv
