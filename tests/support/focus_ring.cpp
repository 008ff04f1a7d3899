#include "support/focus_ring.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <cmath>

namespace kelv::test {

namespace {

// The ring's colour, the theme's accent.
constexpr QRgb kRing = 0xFF5CC8F5;

bool nearRing(QRgb pixel) {
  return std::abs(qRed(pixel) - qRed(kRing)) + std::abs(qGreen(pixel) - qGreen(kRing)) +
             std::abs(qBlue(pixel) - qBlue(kRing)) <
         60;
}

// The shown ring of `item`: its own (a control), or the one Focusable makes
// inside itself.
QQuickItem* ringOf(QQuickItem* item) {
  for (QQuickItem* child : item->childItems()) {
    if (child->objectName() == QLatin1String("focusRing") && child->isVisible()) return child;
    for (QQuickItem* inner : child->childItems()) {
      if (inner->objectName() == QLatin1String("focusRing") && inner->isVisible()) return inner;
    }
  }
  return nullptr;
}

QString describe(const QQuickItem* item) {
  if (!item) return QStringLiteral("nothing");
  return QStringLiteral("%1 \"%2\"")
      .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName());
}

}  // namespace

::testing::AssertionResult focusRingDrawn(QQuickWindow& window) {
  QQuickItem* focus = window.activeFocusItem();
  if (!focus || focus == window.contentItem())
    return ::testing::AssertionFailure() << "the keyboard is on nothing";
  QQuickItem* ring = nullptr;
  const bool ringed =
      QTest::qWaitFor([&] { return (ring = ringOf(focus)) != nullptr && ring->opacity() >= 1; }, 2000);
  // Without a ring, an item that draws its focus itself (a multi-screen
  // tile's frame) draws it in the same colour round its edge.
  const QPointer<QQuickItem> shape = ringed ? ring : focus;
  int inWindow = 0;
  int drawn = 0;
  QRectF area;
  // Looked at until drawn: a view may still be scrolling the item in.
  const auto looked = [&] {
    if (!shape) return false;
    area = shape->mapRectToScene(QRectF(0, 0, shape->width(), shape->height()));
    if (area.width() < 6 || area.height() < 6) return false;
    // The middle of each side, 1.5 px in.
    const QImage frame = window.grabWindow();
    const qreal scale = frame.width() / qreal(window.width());
    const QPointF sides[] = {{area.center().x(), area.top() + 1.5},
                             {area.center().x(), area.bottom() - 1.5},
                             {area.left() + 1.5, area.center().y()},
                             {area.right() - 1.5, area.center().y()}};
    inWindow = drawn = 0;
    for (const QPointF& side : sides) {
      const QPoint at = (side * scale).toPoint();
      if (!frame.rect().contains(at)) continue;
      ++inWindow;
      if (nearRing(frame.pixel(at))) ++drawn;
    }
    // A ring may run out of the window, never be cut off inside it (a view's
    // edge). A frame an item draws itself is thinner: two sides show it.
    return drawn >= 2 && (!ringed || drawn == inWindow);
  };
  if (QTest::qWaitFor(looked, 2000)) return ::testing::AssertionSuccess();
  if (area.width() < 6 || area.height() < 6) {
    return ::testing::AssertionFailure() << "the ring on " << describe(focus).toStdString() << " is "
                                         << area.width() << " x " << area.height();
  }
  if (!ringed) return ::testing::AssertionFailure() << "no focus ring on " << describe(focus).toStdString();
  return ::testing::AssertionFailure() << "the ring on " << describe(focus).toStdString() << " shows on "
                                       << drawn << " of its " << inWindow << " sides in the window";
}

::testing::AssertionResult keyboardOnDrawn(QQuickWindow& window, const QString& name) {
  QQuickItem* focus = nullptr;
  const bool arrived = QTest::qWaitFor(
      [&] {
        focus = window.activeFocusItem();
        for (QQuickItem* up = focus; up; up = up->parentItem()) {
          if (up->objectName() == name) return true;
        }
        return false;
      },
      5000);
  if (!arrived) {
    return ::testing::AssertionFailure()
           << "the keyboard is on " << describe(focus).toStdString() << ", not on " << name.toStdString();
  }
  return focusRingDrawn(window);
}

}  // namespace kelv::test
