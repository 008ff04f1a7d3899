/*
 * Reads facts off Qt Quick items through their properties and meta-objects: mirroring, whether an
 * item can be landed on, which delegate of a view holds an item and its index, and a drop-down's
 * open list and highlighted entry. rowHolding climbs to a direct child of the view's contentItem,
 * and rowIndex then asks the view's indexAt for the index at that row's centre.
 */
#include "shared/focus/view_rows.h"

#include <qqml.h>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>

namespace kelv::focus {

bool layoutMirrored(const QQuickItem& item) {
  // An item with no QML context counts as not mirrored.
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
  // A header or footer also sits in contentItem, so it is ruled out by identity.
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

}  // namespace kelv::focus
