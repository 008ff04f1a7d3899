#include "support/focus_ring.h"

#include "shared/focus/item_facts.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <iterator>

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

// The ring's shape (FocusRing.qml): a line this wide inside its area, and a
// faint halo this wide outside it.
constexpr qreal kRingLine = 3;
constexpr qreal kRingHalo = 6;
// How far from the line a frame of the item's own in the ring's colour is
// looked for, outside (past the halo) and inside it: one under the halo, or
// just inside the line, would pass for the ring.
constexpr qreal kRingBand = kRingHalo + 2;

// Where `item` and what it holds are drawn, the ring aside: what lies
// outside is another item's (a tile's frame below a button).
QRectF ownArea(const QQuickItem& item, const QQuickItem* ring) {
  const QRectF bounds = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
  QRectF area = bounds;
  for (const QQuickItem* child : item.childItems()) {
    if (child != ring && child->isVisible()) area |= ownArea(*child, ring);
  }
  return item.clip() ? area & bounds : area;
}

// What the window shows at the middle of each side of `area`: the pixel
// 1 px inside, where a ring's line or an item's 2-px frame is drawn, and,
// within `own`, the pixels across the band on both sides of a ring's line,
// where the ring's colour at full strength is a frame of the item's own:
// the halo is faint. Inside the line it is one only apart from the line
// (a control filled in that colour is no frame) and on two sides or more (a
// frame runs round; a check box's box beside one side is content). The
// pixel on each edge of the line is left out: a line at a fraction of a
// pixel colours it partly.
struct Sides {
  int inWindow = 0;
  int drawn = 0;
  int framed = 0;
};

Sides lookAt(QQuickWindow& window, const QRectF& area, const QRectF& own) {
  const QImage frame = window.grabWindow();
  const qreal scale = frame.width() / qreal(window.width());
  const QPointF middle = area.center();
  struct Side {
    QPointF edge;
    QPointF out;  // away from the ring's inside
  };
  const Side sides[] = {{{middle.x(), area.top()}, {0, -1}},
                        {{middle.x(), area.bottom()}, {0, 1}},
                        {{area.left(), middle.y()}, {-1, 0}},
                        {{area.right(), middle.y()}, {1, 0}}};
  const auto pixelAt = [scale](QPointF at) {
    return QPoint(int(std::floor(at.x() * scale)), int(std::floor(at.y() * scale)));
  };
  const auto ringColoured = [&](QPointF at) {
    const QPoint pixel = pixelAt(at);
    return own.contains(at) && frame.rect().contains(pixel) && nearRing(frame.pixel(pixel));
  };
  Sides seen;
  bool outside[4] = {};
  bool inside[4] = {};
  for (int i = 0; i < 4; ++i) {
    const Side& side = sides[i];
    const QPoint line = pixelAt(side.edge - side.out * 1.5);
    if (!frame.rect().contains(line)) continue;
    ++seen.inWindow;
    if (nearRing(frame.pixel(line))) ++seen.drawn;
    bool apart = false;
    for (qreal step = 1.5; step < kRingBand; ++step) {
      outside[i] = outside[i] || ringColoured(side.edge + side.out * step);
      const bool coloured = ringColoured(side.edge - side.out * (kRingLine + step));
      inside[i] = inside[i] || (apart && coloured);
      apart = apart || !coloured;
    }
  }
  const bool roundInside = std::count(std::begin(inside), std::end(inside), true) > 1;
  for (int i = 0; i < 4; ++i) seen.framed += outside[i] || (roundInside && inside[i]) ? 1 : 0;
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
    sides = lookAt(window, area, ownArea(*focused, ring));
    // A ring may run out of the window, never be cut off inside it (a view's
    // edge); so may a frame. Beside the ring lies its faint halo, never a
    // line of the same colour: that is a frame the item draws itself.
    return sides.drawn > 0 && sides.drawn == sides.inWindow && (!ringed || sides.framed == 0);
  };
  if (QTest::qWaitFor(looked, 2000)) return ::testing::AssertionSuccess();
  const std::string what = ringed ? "the ring on " : "the frame of ";
  if (area.width() < 6 || area.height() < 6) {
    return ::testing::AssertionFailure()
           << what << describe(focus).toStdString() << " is " << area.width() << " x " << area.height();
  }
  if (ringed && sides.framed > 0 && sides.drawn == sides.inWindow) {
    return ::testing::AssertionFailure()
           << describe(focus).toStdString() << " draws a frame of its own beside the focus ring, on "
           << sides.framed << " sides";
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

::testing::AssertionResult ringWholeInWindow(QQuickWindow& window) {
  QQuickItem* focus = keysOn(window);
  const QQuickItem* ring = focus ? ringOf(focus) : nullptr;
  if (!ring) return ::testing::AssertionFailure() << describe(focus).toStdString() << " has no ring";
  // The halo reaches 6 px beyond the ring's line.
  const QRectF halo = ring->mapRectToScene(ring->boundingRect()).adjusted(-6, -6, 6, 6);
  if (QRectF(0, 0, window.width(), window.height()).contains(halo)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the ring's halo of " << describe(focus).toStdString()
                                       << " is cut at the window's edge: " << halo.x() << ", " << halo.y()
                                       << ", " << halo.width() << " x " << halo.height();
}

}  // namespace kelv::test
