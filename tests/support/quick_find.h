#pragma once

#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QString>

namespace kelv::test {

// The first item named `name` in the visual tree under `root`: unlike
// findChild it also reaches items that views (StackView, ListView, popups
// under the overlay) parent visually only.
inline QQuickItem* findItem(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

// The control's attached tooltip, as the viewer sees it.
inline bool toolTipShown(QQuickItem* control) {
  QQmlExpression visible(qmlContext(control), control, QStringLiteral("ToolTip.visible"));
  return visible.evaluate().toBool();
}

}  // namespace kelv::test
