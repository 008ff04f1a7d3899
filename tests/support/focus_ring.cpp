#include "support/focus_ring.h"

#include "shared/focus/view_rows.h"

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

// A control or text field of Qt Quick Controls, which the window's keyboard
// ring rings (keyboard_ring.cpp): by its QML interface.
bool isControl(const QQuickItem* item) { return item->metaObject()->indexOfProperty("focusReason") >= 0; }

// What the window shows at the middle of each side of `area`: on the pixel
// 1 px inside, where a ring's line or an item's 2-px frame is drawn, and on
// the one 3 px outside, where a ring's halo lies, when that is still within
// `item` (what lies outside it is another item's: a tile's frame below a button).
struct Sides {
  int inWindow = 0;
  int drawn = 0;
  int besideDrawn = 0;
};

Sides lookAt(QQuickWindow& window, const QRectF& area, const QRectF& item) {
  const QImage frame = window.grabWindow();
  const qreal scale = frame.width() / qreal(window.width());
  const QPointF middle = area.center();
  struct Side {
    QPointF line;
    QPointF beside;
  };
  const Side sides[] = {{{middle.x(), area.top() + 1}, {middle.x(), area.top() - 3}},
                        {{middle.x(), area.bottom() - 1}, {middle.x(), area.bottom() + 3}},
                        {{area.left() + 1, middle.y()}, {area.left() - 3, middle.y()}},
                        {{area.right() - 1, middle.y()}, {area.right() + 3, middle.y()}}};
  const auto pixelAt = [scale](QPointF at) {
    return QPoint(int(std::floor(at.x() * scale)), int(std::floor(at.y() * scale)));
  };
  Sides seen;
  for (const Side& side : sides) {
    const QPoint line = pixelAt(side.line);
    if (!frame.rect().contains(line)) continue;
    ++seen.inWindow;
    if (nearRing(frame.pixel(line))) ++seen.drawn;
    const QPoint beside = pixelAt(side.beside);
    if (item.contains(side.beside) && frame.rect().contains(beside) && nearRing(frame.pixel(beside)))
      ++seen.besideDrawn;
  }
  return seen;
}

// Where the keys are: the item with the window's keyboard, or the entry
// they are on in its open drop-down list.
QQuickItem* keysOn(QQuickWindow& window) {
  QQuickItem* focus = window.activeFocusItem();
  if (focus && focus::openListOf(*focus)) return focus::openListEntryOf(*focus);
  return focus;
}

QString describe(const QQuickItem* item) {
  if (!item) return QStringLiteral("nothing");
  return QStringLiteral("%1 \"%2\"")
      .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName());
}

}  // namespace

::testing::AssertionResult focusRingDrawn(QQuickWindow& window) {
  QQuickItem* focus = keysOn(window);
  if (!focus || focus == window.contentItem())
    return ::testing::AssertionFailure() << "the keyboard is on nothing";
  QQuickItem* ring = nullptr;
  const bool ringed =
      QTest::qWaitFor([&] { return (ring = ringOf(focus)) != nullptr && ring->opacity() >= 1; }, 2000);
  // A control is ringed by the window's keyboard ring: a frame of its own
  // in the same colour is no ring. Only an item that is no control (a
  // multi-screen tile) shows its focus by a frame it draws itself.
  if (!ringed && isControl(focus))
    return ::testing::AssertionFailure() << "no focus ring on " << describe(focus).toStdString();
  const QPointer<QQuickItem> shape = ringed ? ring : focus;
  const QPointer<QQuickItem> focused = focus;
  Sides sides;
  QRectF area;
  // Looked at until drawn: a view may still be scrolling the item in.
  const auto looked = [&] {
    if (!shape || !focused) return false;
    area = shape->mapRectToScene(QRectF(0, 0, shape->width(), shape->height()));
    if (area.width() < 6 || area.height() < 6) return false;
    sides = lookAt(window, area, focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height())));
    // A ring may run out of the window, never be cut off inside it (a view's
    // edge); so may a frame. Beside the ring lies its faint halo, never a
    // line of the same colour: that is a frame the item draws itself.
    return sides.drawn > 0 && sides.drawn == sides.inWindow && (!ringed || sides.besideDrawn == 0);
  };
  if (QTest::qWaitFor(looked, 2000)) return ::testing::AssertionSuccess();
  const std::string what = ringed ? "the ring on " : "the frame of ";
  if (area.width() < 6 || area.height() < 6) {
    return ::testing::AssertionFailure()
           << what << describe(focus).toStdString() << " is " << area.width() << " x " << area.height();
  }
  if (ringed && sides.besideDrawn > 0 && sides.drawn == sides.inWindow) {
    return ::testing::AssertionFailure()
           << describe(focus).toStdString() << " draws a frame of its own beside the focus ring, on "
           << sides.besideDrawn << " sides";
  }
  if (!ringed && sides.drawn == 0)
    return ::testing::AssertionFailure() << "no focus ring on " << describe(focus).toStdString();
  return ::testing::AssertionFailure() << what << describe(focus).toStdString() << " shows on " << sides.drawn
                                       << " of its " << sides.inWindow << " sides in the window";
}

::testing::AssertionResult keyboardOnDrawn(QQuickWindow& window, const QString& name) {
  QQuickItem* focus = nullptr;
  const bool arrived = QTest::qWaitFor(
      [&] {
        focus = keysOn(window);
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
