#pragma once

#include <QtQuickTest/quicktest.h>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace kelv::test {

// A left click at the centre of `item` where it is drawn: a layout that has
// just changed places its items only when the window polishes.
inline void clickCentre(QQuickWindow& window, const QQuickItem& item) {
  QQuickTest::qWaitForPolish(&window);
  QTest::mouseClick(&window, Qt::LeftButton, {},
                    item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint());
}

}  // namespace kelv::test
