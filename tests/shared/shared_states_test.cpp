/*
 * Tests the shared language and state widgets: LanguageListModel on its own, then QML components
 * loaded into a real QQuickWindow and driven with key clicks. The fixture's load() prefixes the
 * Kelv imports, creates the item, puts it in the window's content item and gives it focus. Because
 * root is replaced on each load, a test can load several variants one after another. Focus moves
 * are checked by objectName through waitForFocus, which polls the window's active focus item.
 */
#include "app/qml_module.h"
#include "l10n/l10n.h"
#include "shared/widgets/language/language_list_model.h"
#include "support/quick_find.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kelv {
namespace {

// The tests use AppLanguage values directly as row numbers, since row 0 is the system row and each
// language's enum value is its row.
constexpr int kEnglish = static_cast<int>(AppLanguage::english);
constexpr int kTurkish = static_cast<int>(AppLanguage::turkish);
constexpr int kArabic = static_cast<int>(AppLanguage::arabic);

// There are 13 rows: the system row at 0 and languages up to Korean at 12.
TEST(LanguageListModelTest, ListsEveryLanguageAndRequestsOnlyRealChanges) {
  L10n::setCurrentLanguage(QStringLiteral("en"));
  LanguageListModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  ASSERT_EQ(model.rowCount(), 13);
  const auto value = [&](int row, int role) { return model.data(model.index(row), role); };
  EXPECT_EQ(value(0, LanguageListModel::KeyRole).toString(), QStringLiteral("language-system"));
  EXPECT_EQ(value(0, LanguageListModel::DisplayNameRole).toString(), L10n::current().languageSystem());
  EXPECT_EQ(value(12, LanguageListModel::KeyRole).toString(), QStringLiteral("language-korean"));
  EXPECT_TRUE(value(kArabic, LanguageListModel::RightToLeftRole).toBool());
  EXPECT_FALSE(value(kEnglish, LanguageListModel::RightToLeftRole).toBool());
  EXPECT_FALSE(value(0, LanguageListModel::RightToLeftRole).toBool());

  model.setCurrent(kEnglish);
  EXPECT_TRUE(value(kEnglish, LanguageListModel::SelectedRole).toBool());
  EXPECT_FALSE(value(0, LanguageListModel::SelectedRole).toBool());
  QSignalSpy requested(&model, &LanguageListModel::changeRequested);
  // Choosing the current language and choosing the out-of-range rows -1 and 13 must all stay
  // silent; only Turkish emits, carrying its own value.
  model.choose(kEnglish);
  model.choose(-1);
  model.choose(13);
  EXPECT_EQ(requested.count(), 0);
  model.choose(kTurkish);
  ASSERT_EQ(requested.count(), 1);
  EXPECT_EQ(requested.at(0).at(0).toInt(), kTurkish);

  // The system row reads in the interface's direction.
  L10n::setCurrentLanguage(QStringLiteral("ar"));
  // The system row has no direction of its own, so it must report right-to-left once the interface
  // language is Arabic.
  EXPECT_TRUE(value(0, LanguageListModel::RightToLeftRole).toBool());
  L10n::setCurrentLanguage(QStringLiteral("en"));
}

// Widgets in their own window, driven with real key events.
class SharedStatesQmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L10n::setCurrentLanguage(QStringLiteral("en"));
    addAppModuleImportPath(engine);
    window.resize(800, 600);
  }

  // Each call replaces root, which deletes the previous item, and returns null after recording a
  // failure when the QML does not compile or create.
  QQuickItem* load(const QByteArray& qml) {
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Kelv\n" + qml, QUrl());
    EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
    if (!component.isReady()) return nullptr;
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_NE(root, nullptr) << component.errorString().toStdString();
    if (!root) return nullptr;
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    window.show();
    root->forceActiveFocus();
    return root.get();
  }

  QQuickItem* find(const char* name) const {
    return test::findItem(window.contentItem(), QString::fromLatin1(name));
  }
  QString focused() const {
    return window.activeFocusItem() ? window.activeFocusItem()->objectName() : QString();
  }
  ::testing::AssertionResult waitForFocus(const char* name) {
    // Polls for up to 5000 ms; on failure it names the focused item and its class, or "none", to
    // show where focus went.
    if (QTest::qWaitFor([&] { return focused() == QLatin1String(name); }, 5000))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "focus is on '" << focused().toStdString() << "' ("
           << (window.activeFocusItem() ? window.activeFocusItem()->metaObject()->className() : "none")
           << ")";
  }
  void key(Qt::Key k) { QTest::keyClick(&window, k); }

  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
};

// The action button must show only when both actionLabel and action are set; Return on it must run
// the action exactly once.
TEST_F(SharedStatesQmlTest, EmptyStateShowsItsButtonOnlyWithLabelAndAction) {
  const struct {
    const char* properties;
    bool button;
  } cases[] = {
      {R"(actionLabel: "Add"; action: () => runs++)", true},
      {R"(actionLabel: "Add")", false},
      {R"(action: () => runs++)", false},
  };
  for (const auto& c : cases) {
    ASSERT_NE(load(QByteArray("EmptyState { property int runs: 0; title: \"Nothing here\"; ") + c.properties +
                   " }"),
              nullptr);
    auto* button = find("emptyAction");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->isVisible(), c.button) << c.properties;
    EXPECT_EQ(find("emptyTitle")->property("text").toString(), QStringLiteral("Nothing here"));
    if (c.button) {
      EXPECT_TRUE(waitForFocus("emptyAction"));
      key(Qt::Key_Return);
      EXPECT_EQ(root->property("runs").toInt(), 1);
    }
  }
}

TEST_F(SharedStatesQmlTest, LogoShowsTheBundledPictureAndTheName) {
  ASSERT_NE(load("QuorvantaLogo { size: 40 }"), nullptr);
  auto* image = find("logoImage");
  ASSERT_NE(image, nullptr);
  // Status 1 is Image.Ready; the fallback must stay hidden once the bundled picture has loaded.
  EXPECT_TRUE(QTest::qWaitFor([&] { return image->property("status").toInt() == 1; }));  // Image.Ready
  EXPECT_FALSE(find("logoFallback")->isVisible());
  // The image is 1.3 times the size, so size 40 gives 52, and size 22 below gives an implicit
  // width of 28.6.
  EXPECT_DOUBLE_EQ(image->width(), 52.0);
  EXPECT_EQ(find("logoName")->property("text").toString(), QStringLiteral("Kelv IPTV"));

  ASSERT_NE(load("QuorvantaLogo { size: 22; showName: false }"), nullptr);
  EXPECT_FALSE(find("logoName")->isVisible());
  EXPECT_NEAR(root->implicitWidth(), 1.3 * 22, 0.01);
}

// Return opens the picker on the current language, English; Return again closes it with no
// request.
TEST_F(SharedStatesQmlTest, SelectorRequestsAChangeOnlyForAnotherLanguage) {
  ASSERT_NE(load("LanguageSelector { property var requests: []; current: 1; "
                 "onChangeRequested: language => requests.push(language) }"),
            nullptr);
  root->forceActiveFocus();
  ASSERT_TRUE(waitForFocus("language-selector"));

  // Choosing the current language closes the picker and changes nothing.
  key(Qt::Key_Return);
  ASSERT_TRUE(waitForFocus("language-english"));
  key(Qt::Key_Return);
  ASSERT_TRUE(waitForFocus("language-selector"));
  EXPECT_TRUE(root->property("requests").toList().isEmpty());

  key(Qt::Key_Return);
  ASSERT_TRUE(waitForFocus("language-english"));
  // Down moves from English to Turkish, so the one request must carry kTurkish.
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  EXPECT_EQ(root->property("requests").toList(), QVariantList{kTurkish});
}

TEST_F(SharedStatesQmlTest, ArabicReadsRightToLeftInAnEnglishInterface) {
  ASSERT_NE(load("LanguageSelector { current: 8 }"), nullptr);
  auto* name = find("languageSelectorName");
  EXPECT_EQ(name->property("text").toString(), QStringLiteral("العربية"));
  // The name aligns by the selected language's direction, not the interface's, and moves back to
  // the left for English.
  EXPECT_EQ(name->property("horizontalAlignment").toInt(), Qt::AlignRight);
  root->setProperty("current", kEnglish);
  EXPECT_EQ(name->property("horizontalAlignment").toInt(), Qt::AlignLeft);
}

// Starting on the system row, Escape must close the picker and request nothing; Down then Return
// picks English, the row after system.
TEST_F(SharedStatesQmlTest, TileOpensThePickerAndCancelChangesNothing) {
  ASSERT_NE(load("LanguageTile { property var requests: []; current: 0; "
                 "onChangeRequested: language => requests.push(language) }"),
            nullptr);
  EXPECT_EQ(find("languageTileName")->property("text").toString(), L10n::current().languageSystem());
  root->forceActiveFocus();
  key(Qt::Key_Return);
  ASSERT_TRUE(waitForFocus("language-system"));
  key(Qt::Key_Escape);
  auto* picker = root->findChild<QObject*>(QStringLiteral("languagePicker"));
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !picker->property("visible").toBool(); }));
  EXPECT_TRUE(root->property("requests").toList().isEmpty());

  key(Qt::Key_Return);
  ASSERT_TRUE(waitForFocus("language-system"));
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  EXPECT_EQ(root->property("requests").toList(), QVariantList{kEnglish});
}

}  // namespace
}  // namespace kelv
