#pragma once

#include "core/state/qml_container.h"
#include "features/categories/domain/category_browse.h"
#include "features/categories/presentation/category_rows_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace kelv {

// The category selector of one kind: the rail or sheet list (search, sort,
// reorder, hide and restore) and the compact button's label. The page owns
// the selection; this model reports choices through `chosen`.
class CategoryBrowserModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
  Q_PROPERTY(QString selectedId READ selectedId WRITE setSelectedId NOTIFY selectedIdChanged)
  Q_PROPERTY(QString allLabel READ allLabel WRITE setAllLabel NOTIFY allLabelChanged)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
  Q_PROPERTY(bool reordering READ reordering NOTIFY reorderingChanged)
  Q_PROPERTY(bool showHidden READ showHidden NOTIFY rowsChanged)
  // "loading", "error" or "ready".
  Q_PROPERTY(QString status READ status NOTIFY browseChanged)
  Q_PROPERTY(int sortMode READ sortMode NOTIFY browseChanged)
  Q_PROPERTY(bool customSort READ customSort NOTIFY browseChanged)
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  Q_PROPERTY(QAbstractItemModel* order READ order CONSTANT)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY rowsChanged)
  Q_PROPERTY(int hiddenMatches READ hiddenMatches NOTIFY rowsChanged)
  // The row of the selected category, -1 when none is listed: the list
  // takes the keyboard there also before the row is made.
  Q_PROPERTY(int selectedRow READ selectedRow NOTIFY rowsChanged)
  Q_PROPERTY(QString selectorLabel READ selectorLabel NOTIFY selectionTextChanged)
  Q_PROPERTY(QString selectorCount READ selectorCount NOTIFY selectionTextChanged)
  // Off where a choice is not a user action the ad layer counts (the
  // multi-screen channel picker).
  Q_PROPERTY(bool countsActions MEMBER countsActions_)

 public:
  static constexpr double kWideFrom = 840;
  static constexpr double kSheetGridFrom = 600;

  explicit CategoryBrowserModel(QObject* parent = nullptr);
  CategoryBrowserModel(state::Container& container, QObject* parent = nullptr);

  [[nodiscard]] QString kind() const;
  void setKind(const QString& kind);
  [[nodiscard]] QString selectedId() const;
  [[nodiscard]] int selectedRow() const;
  void setSelectedId(const QString& id);
  [[nodiscard]] QString allLabel() const { return allLabel_; }
  void setAllLabel(const QString& label);
  [[nodiscard]] QString search() const { return search_; }
  void setSearch(const QString& text);
  [[nodiscard]] bool reordering() const { return reordering_; }
  [[nodiscard]] bool showHidden() const { return showHidden_; }
  [[nodiscard]] QString status() const;
  [[nodiscard]] int sortMode() const;
  [[nodiscard]] bool customSort() const;
  [[nodiscard]] QAbstractItemModel* rows() { return &rows_; }
  [[nodiscard]] QAbstractItemModel* order() { return &order_; }
  [[nodiscard]] QString emptyText() const;
  [[nodiscard]] int hiddenMatches() const;
  [[nodiscard]] QString selectorLabel() const;
  [[nodiscard]] QString selectorCount() const;

  Q_INVOKABLE static bool isWide(double width) { return width >= kWideFrom; }
  Q_INVOKABLE static int sheetColumns(double width) { return width >= kSheetGridFrom ? 2 : 1; }

  // A row's tap: choose it (a hidden row is restored instead).
  Q_INVOKABLE void activate(int row);
  Q_INVOKABLE void hide(const QString& id);
  Q_INVOKABLE void restore(const QString& id);
  Q_INVOKABLE void restoreAll();
  Q_INVOKABLE void setSort(int mode);
  Q_INVOKABLE void toggleReordering();
  Q_INVOKABLE void toggleShowHidden();
  // A drop in the reorder list: saves the whole visible order.
  Q_INVOKABLE void moveCategory(int from, int to);

 signals:
  void kindChanged();
  void selectedIdChanged();
  void allLabelChanged();
  void searchChanged();
  void reorderingChanged();
  void browseChanged();
  void rowsChanged();
  void selectionTextChanged();
  // The user picked a category; "" is all.
  void chosen(const QString& id);
  // A category was hidden: the page offers to restore it.
  void hidden(const QString& id, const QString& message);

 private:
  [[nodiscard]] const CategoryBrowse* browse() const;
  void listen();
  void rebuild();
  // The list's selection is no longer listed: all items instead.
  [[nodiscard]] bool selectionUnlisted() const;

  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  state::Subscription subscription_;
  bool countsActions_ = true;
  CategoryKind kind_ = CategoryKind::live;
  std::optional<std::string> selected_;
  QString allLabel_;
  QString search_;
  bool reordering_ = false;
  bool showHidden_ = false;
  bool fallbackQueued_ = false;
  CategoryRowsModel rows_;
  CategoryOrderModel order_;
};

}  // namespace kelv
