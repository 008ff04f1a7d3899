// The category selector's model and views over the shell's catalogue.
#include "features/categories/application/category_preferences.h"
#include "features/categories/presentation/category_browser_model.h"
#include "features/profiles/application/active_profile.h"
#include "l10n/l10n.h"
#include "shell_app.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace kelv {
namespace {

class CategorySelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L10n::setCurrentLanguage(QStringLiteral("en"));
    Profile me;
    me.id = "me";
    app().container->set(activeProfileProvider, std::optional<Profile>(me));
  }
  void TearDown() override {
    test::runTask(app().container->read(categoryPreferencesProvider)->restoreAll(CategoryKind::live));
    test::runTask(app()
                      .container->read(categoryPreferencesProvider)
                      ->setSortMode(CategoryKind::live, CategorySortMode::provider));
  }
  static test::ShellApp& app() { return test::shellApp(); }
  // Reads each row's KeyRole in row order into one list, so a test can compare the whole sequence
  // at once, for example the four keys from "category-all" to "category-sport".
  static QStringList keys(const QAbstractItemModel& rows) {
    QStringList out;
    for (int i = 0; i < rows.rowCount(); ++i) {
      out << rows.data(rows.index(i, 0), CategoryRowsModel::KeyRole).toString();
    }
    return out;
  }
};

// Hiding the category that is selected must leave no selection behind: chosen fires with an empty
// id (the "All" row), hidden fires with the message to show, and the rows gain the hidden toggle
// as their last entry.
TEST_F(CategorySelectorTest, HidingTheSelectedCategorySelectsAllAndOffersRestore) {
  CategoryBrowserModel browser(*app().container);
  QAbstractItemModelTester tester(browser.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  browser.setAllLabel(QStringLiteral("All channels"));
  // The selection is set before the load finishes; the label and count checked below show that it
  // still holds once the rows arrive.
  browser.setSelectedId(QStringLiteral("sport"));
  KELV_WAIT_EQ(browser.status(), QStringLiteral("ready"));
  EXPECT_EQ(keys(*browser.rows()),
            (QStringList{"category-all", "category-special:favorites", "category-news", "category-sport"}));
  EXPECT_EQ(browser.selectorLabel(), QStringLiteral("Sport"));
  EXPECT_EQ(browser.selectorCount(), QStringLiteral("1"));

  QSignalSpy chosen(&browser, &CategoryBrowserModel::chosen);
  // Both spies are created before hide() so that the emissions it causes are counted.
  QSignalSpy hidden(&browser, &CategoryBrowserModel::hidden);
  browser.hide(QStringLiteral("sport"));
  KELV_WAIT_EQ(hidden.count(), 1);
  // The second argument of hidden is the message shown to the user, with the category's name in
  // curly quotes.
  EXPECT_EQ(hidden.front().at(1).toString(), QStringLiteral("\u201cSport\u201d hidden"));
  ASSERT_EQ(chosen.count(), 1);
  // chosen carries the new selection as its first argument; an empty string stands for the "All"
  // row.
  EXPECT_EQ(chosen.front().at(0).toString(), QString());
  KELV_WAIT_EQ(keys(*browser.rows()).last(), QStringLiteral("hidden-categories-toggle"));

  // "spo" would match only Sport, which is now hidden, so no row is left and the empty text
  // explains why.
  browser.setSearch(QStringLiteral("spo"));
  EXPECT_EQ(browser.rows()->rowCount(), 0);
  EXPECT_EQ(browser.emptyText(), QStringLiteral("No categories match your search"));
  browser.setSearch(QString());
  browser.toggleShowHidden();
  EXPECT_EQ(keys(*browser.rows()).last(), QStringLiteral("hidden-sport"));
  // After the toggle, the last row is the hidden "sport"; activating that row restores the
  // category instead of selecting it, so it moves back among the visible categories.
  browser.activate(browser.rows()->rowCount() - 1);  // a hidden row restores
  KELV_WAIT_EQ(keys(*browser.rows()).last(), QStringLiteral("category-sport"));
}

TEST_F(CategorySelectorTest, DroppingInTheReorderListSavesTheOrderAsCustom) {
  CategoryBrowserModel browser(*app().container);
  // The tester checks the order model, the list the drag and drop works on, rather than the rows.
  QAbstractItemModelTester tester(browser.order(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  KELV_WAIT_EQ(browser.status(), QStringLiteral("ready"));
  EXPECT_FALSE(browser.customSort());
  // Moving row 1 to row 0 swaps news and sport, and that alone switches the sort mode to custom.
  browser.moveCategory(1, 0);
  KELV_WAIT_TRUE(browser.customSort());
  // mid(2) skips the "All" row and the favourites row, which stay in front of every sort.
  EXPECT_EQ(keys(*browser.rows()).mid(2), (QStringList{"category-sport", "category-news"}));
}

TEST_F(CategorySelectorTest, NarrowScaffoldOpensTheSheetAndAChoiceClosesIt) {
  // At a width of 839 the rail is hidden and the selector button stands in for it; the resize to
  // 840 at the end brings the rail back.
  test::QmlWindow page(
      QStringLiteral("qrc:/qt/qml/Kelv/features/categories/presentation/CategoryBrowserScaffold.qml"),
      {{QStringLiteral("kind"), QStringLiteral("live")},
       {QStringLiteral("allLabel"), QStringLiteral("All channels")},
       {QStringLiteral("title"), QStringLiteral("Live TV")}},
      {839, 700});
  ASSERT_NE(page.item, nullptr);
  EXPECT_FALSE(page.find<QQuickItem>(QStringLiteral("categoryRail"))->isVisible());
  auto* button = page.find<QQuickItem>(QStringLiteral("category-selector"));
  ASSERT_TRUE(button && button->isVisible());
  // The categories load off the UI thread: the user presses once they show.
  auto* browser = page.item->property("browser").value<CategoryBrowserModel*>();
  KELV_WAIT_EQ(browser->status(), QStringLiteral("ready"));
  // selected is declared in QML, so it is spied on through its string signature.
  QSignalSpy selected(page.object.get(), SIGNAL(selected(QString)));
  button->forceActiveFocus();
  QTest::keyClick(&page.window, Qt::Key_Space);
  auto* sheet = page.item->property("sheet").value<QObject*>();
  ASSERT_NE(sheet, nullptr);
  KELV_WAIT_TRUE(sheet->property("opened").toBool());

  // The rail holds a hidden copy of the list: take the sheet's, the visible one.
  const auto visibleNews = [&page]() -> QQuickItem* {
    for (QObject* found :
         test::QmlWindow::findAllIn(page.window.contentItem(), QStringLiteral("category-news"))) {
      auto* item = qobject_cast<QQuickItem*>(found);
      if (item && item->isVisible()) return item;
    }
    return nullptr;
  };
  KELV_WAIT_TRUE(visibleNews() != nullptr);
  QQuickItem* news = visibleNews();
  news->findChild<QQuickItem*>(QStringLiteral("categoryFrame"))->forceActiveFocus();
  // Return on the news frame makes the choice; the test then checks that the sheet closes.
  QTest::keyClick(&page.window, Qt::Key_Return);
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected.front().at(0).toString(), QStringLiteral("news"));
  KELV_WAIT_TRUE(!sheet->property("visible").toBool());

  page.resize({840, 700});
  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("categoryRail"))->isVisible());
}

}  // namespace
}  // namespace kelv
