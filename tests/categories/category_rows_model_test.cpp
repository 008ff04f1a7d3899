// The category list's rows follow their categories: a row goes and comes
// with its category, so a view's row (and the keyboard on it) never turns
// into another category's row.
#include "features/categories/presentation/category_rows_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kelv {
namespace {

// "*" is the all row, "+" the hidden section's header, "~x" the hidden x,
// "!x" the selected x.
std::vector<CategoryPanelRow> rowsOf(std::initializer_list<std::string> keys) {
  std::vector<CategoryPanelRow> rows;
  for (const std::string& key : keys) {
    CategoryPanelRow row;
    // A leading "~" or "!" is stripped to get the name; "!*" therefore gives a selected all row.
    const bool marked = key[0] == '~' || key[0] == '!';
    const std::string name = marked ? key.substr(1) : key;
    if (name == "+") {
      row.kind = CategoryPanelRow::Kind::hiddenHeader;
    } else {
      row.kind = key[0] == '~' ? CategoryPanelRow::Kind::hidden : CategoryPanelRow::Kind::entry;
      row.selected = key[0] == '!';
      // The all row keeps its id unset, which namesIn turns back into "*".
      if (name != "*") row.entry.id = name;
      row.entry.name = name;
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> namesIn(const CategoryRowsModel& model) {
  std::vector<std::string> names;
  for (const CategoryPanelRow& row : model.rows())
    names.push_back(row.kind == CategoryPanelRow::Kind::hiddenHeader ? "+" : row.entry.id.value_or("*"));
  return names;
}

// Each case feeds one row list and then another, counting reset, removal, insertion and in-place
// change signals. For example, hiding sport removes its row and inserts the header; a changed
// selection updates the old and new selected rows in place; a new order yields one reset and no
// row signals.
TEST(CategoryRowsModelTest, RowsGoAndComeWithTheirCategories) {
  struct Case {
    const char* what;
    std::vector<CategoryPanelRow> before;
    std::vector<CategoryPanelRow> after;
    bool reset;
    int removed;   // rows
    int inserted;  // rows
    int changed;   // rows told in place
  };
  const Case cases[] = {
      {"hiding one in the middle", rowsOf({"*", "news", "sport", "music"}),
       rowsOf({"*", "news", "music", "+"}), false, 1, 1, 0},
      {"a search narrowing the list", rowsOf({"*", "news", "sport", "music", "+"}), rowsOf({"sport"}), false,
       4, 0, 0},
      {"the search cleared", rowsOf({"sport"}), rowsOf({"*", "news", "sport", "music"}), false, 0, 3, 0},
      {"another selection", rowsOf({"!*", "news", "sport"}), rowsOf({"*", "!news", "sport"}), false, 0, 0, 2},
      {"the hidden section opened", rowsOf({"*", "news", "+"}), rowsOf({"*", "news", "+", "~sport"}), false,
       0, 1, 0},
      {"a new order", rowsOf({"*", "news", "sport"}), rowsOf({"*", "sport", "news"}), true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CategoryRowsModel model;
    // The tester watches every signal during setRows and fails at once if the model breaks the
    // item model rules.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(c.before);
    // A persistent index on the last row follows that row through removals and insertions; in the
    // hiding case "music" moves from row 3 to row 2.
    QPersistentModelIndex last(model.index(model.rowCount() - 1));
    const std::string lastName = namesIn(model).back();
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    int removed = 0;
    int inserted = 0;
    int changed = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int first, int end) { removed += end - first + 1; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int end) { inserted += end - first + 1; });
    QObject::connect(
        &model, &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& first, const QModelIndex& end) { changed += end.row() - first.row() + 1; });

    model.setRows(c.after);

    EXPECT_EQ(model.rows(), c.after) << c.what;
    EXPECT_EQ(resets.count(), c.reset ? 1 : 0) << c.what;
    EXPECT_EQ(removed, c.removed) << c.what;
    EXPECT_EQ(inserted, c.inserted) << c.what;
    EXPECT_EQ(changed, c.changed) << c.what;
    // A row that stays is the same row, wherever it now stands.
    if (!c.reset && last.isValid()) {
      EXPECT_EQ(namesIn(model)[static_cast<std::size_t>(last.row())], lastName) << c.what;
    }
  }
}

}  // namespace
}  // namespace kelv
