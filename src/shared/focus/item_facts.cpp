#include "shared/focus/item_facts.h"

#include "shared/focus/navigation.h"

#include <qqml.h>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>

namespace kelv::focus {

bool layoutMirrored(const QQuickItem& item) {
  auto* own = const_cast<QQuickItem*>(&item);
  QQmlContext* context = qmlContext(own);
  return context && QQmlProperty(own, QStringLiteral("LayoutMirroring.enabled"), context).read().toBool();
}

bool isShown(const QQuickItem& item) {
  return item.isVisible() && item.isEnabled() && item.width() > 0 && item.height() > 0;
}

QQuickItem* rowHolding(const QQuickItem& view, QQuickItem* item) {
  const auto* content = view.property("contentItem").value<QQuickItem*>();
  QQuickItem* row = item;
  while (row && row->parentItem() != content) row = row->parentItem();
  if (!row || row == view.property("headerItem").value<QQuickItem*>() ||
      row == view.property("footerItem").value<QQuickItem*>())
    return nullptr;
  return row;
}

int rowIndex(QQuickItem& view, const QQuickItem& row) {
  int index = -1;
  QMetaObject::invokeMethod(&view, "indexAt", Q_RETURN_ARG(int, index),
                            Q_ARG(qreal, row.x() + row.width() / 2),
                            Q_ARG(qreal, row.y() + row.height() / 2));
  return index;
}

QObject* openListOf(const QQuickItem& control) {
  auto* list = control.property("popup").value<QObject*>();
  return list && list->property("visible").toBool() ? list : nullptr;
}

QQuickItem* openListEntryOf(const QQuickItem& control) {
  QObject* list = openListOf(control);
  auto* view = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
  return view ? view->property("currentItem").value<QQuickItem*>() : nullptr;
}

// What `item` declares itself; null when nothing.
Navigation* declaredOn(const QObject& item) {
  return item.findChild<Navigation*>(QString(), Qt::FindDirectChildrenOnly);
}

// A list view (ListView, GridView) by its QML interface: the view types
// themselves are not public API.
bool isView(const QObject& object) {
  const QMetaObject* type = object.metaObject();
  return type->indexOfProperty("currentIndex") >= 0 && type->indexOfProperty("count") >= 0 &&
         type->indexOfProperty("currentItem") >= 0 && type->indexOfMethod("itemAtIndex(int)") >= 0;
}

QQuickItem* rowAt(QObject& view, int index) {
  QQuickItem* row = nullptr;
  QMetaObject::invokeMethod(&view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
  return row;
}

// A row not made yet is taken to take room: it is made as the list scrolls to it.
bool takesRoom(QObject& view, int index) {
  const QQuickItem* row = rowAt(view, index);
  return !row || (row->width() > 0 && row->height() > 0);
}

// A view the keys move over row by row; not one that only lays out the
// controls of a container (a dialog's button box, a tab bar).
bool isList(const QQuickItem& item) {
  const QQuickItem* holder = item.parentItem();
  if (!isView(item) || (holder && holder->metaObject()->indexOfProperty("contentModel") >= 0)) return false;
  const auto* declared = declaredOn(item);
  return item.property("keyNavigationEnabled").toBool() ||
         (declared && (declared->rows() || declared->across() || declared->grid()));
}

// The list `item` is a row of, inside `root`; null when none.
QQuickItem* listAround(QQuickItem* item, const QQuickItem* root) {
  for (QQuickItem* up = item ? item->parentItem() : nullptr; up && up != root; up = up->parentItem()) {
    if (isList(*up)) return up;
  }
  return nullptr;
}

// The row `item` is in, inside `root`, that the rows around take as one
// step: a list, or what declares Left and Right along it; null when none.
QQuickItem* rowAround(QQuickItem* item, const QQuickItem* root) {
  for (QQuickItem* up = item ? item->parentItem() : nullptr; up && up != root; up = up->parentItem()) {
    const auto* declared = declaredOn(*up);
    if (isList(*up) || (declared && declared->across())) return up;
  }
  return nullptr;
}

// A Flickable by its QML interface: what a ScrollView scrolls, a list too.
bool isFlickable(const QObject& object) {
  const QMetaObject* type = object.metaObject();
  return type->indexOfProperty("contentY") >= 0 && type->indexOfProperty("contentHeight") >= 0 &&
         type->indexOfProperty("flicking") >= 0;
}

bool holds(const QQuickItem* outer, const QQuickItem* inner) {
  return outer && inner && (outer == inner || outer->isAncestorOf(inner));
}

bool declaresGrid(const QQuickItem& item) {
  const auto* declared = declaredOn(item);
  return declared && declared->grid() && isView(item);
}

// A view whose current row the arrows move: a grid, or a list of rows or across.
bool declaresMovingView(const QQuickItem& item) {
  const auto* declared = declaredOn(item);
  return declared && (declared->grid() || declared->rows() || declared->across()) && isView(item);
}

}  // namespace kelv::focus
