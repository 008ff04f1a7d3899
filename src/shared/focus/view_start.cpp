#include "shared/focus/item_facts.h"
#include "shared/focus/navigation.h"

#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>

#include <utility>

namespace kelv {

namespace {

// A grid in the header of `view` that holds cells: it reads before the view's rows.
QQuickItem* leadingGrid(QQuickItem& view) {
  auto* header = view.property("headerItem").value<QQuickItem*>();
  QList<QQuickItem*> pending = header ? header->childItems() : QList<QQuickItem*>();
  while (!pending.isEmpty()) {
    QQuickItem* each = pending.takeFirst();
    if (focus::declaresGrid(*each)) {
      if (each->property("count").toInt() > 0) return each;
      continue;
    }
    pending.append(each->childItems());
  }
  return nullptr;
}

}  // namespace

void Navigation::setStartRow(int row) {
  declare(startRow_, row);
  // As the view is made, and again while it is still starting (its poster
  // found as its rows arrive); never after startAgain().
  if (row >= 0 && !startedAgain_ && (!started_ || startingAt_ >= 0)) start(row);
}

void Navigation::startAgain() {
  startedAgain_ = true;
  start(0);
}

void Navigation::start(int row) {
  QQuickItem* own = item();
  if (!own || !focus::isView(*own)) return;
  started_ = true;
  startingAt_ = row;
  startPlaced_ = false;
  if (!std::exchange(watchingStart_, true)) {
    startTimer_.setSingleShot(true);
    startTimer_.setInterval(0);
    connect(&startTimer_, &QTimer::timeout, this, &Navigation::placeStart);
    // As the view lays itself out: its rows arriving, its width, its header.
    connect(own, &QQuickItem::widthChanged, this, &Navigation::keepStart);
    const QMetaObject* type = own->metaObject();
    const QMetaMethod keep = metaObject()->method(metaObject()->indexOfSlot("keepStart()"));
    for (const char* name : {"count", "currentIndex", "currentItem", "originY", "cellWidth"}) {
      if (const int index = type->indexOfProperty(name); index >= 0)
        connect(own, type->property(index).notifySignal(), this, keep);
    }
    // The user scrolling the view: by the wheel or a drag, or, from its
    // first row, by anything else that moves it while no change of its
    // layout is being followed (its scroll bar).
    connect(own, type->method(type->indexOfSignal("movementStarted()")), this,
            metaObject()->method(metaObject()->indexOfSlot("stopStart()")));
    connect(own, type->property(type->indexOfProperty("contentY")).notifySignal(), this,
            metaObject()->method(metaObject()->indexOfSlot("startScrolled()")));
  }
  keepStart();
}

void Navigation::keepStart() {
  QQuickItem* own = item();
  if (startingAt_ < 0 || placingStart_ || !own) return;
  // The keys or a click went on from the row it started on.
  auto* row = own->property("currentItem").value<QQuickItem*>();
  QQuickItem* focus = own->window() ? own->window()->activeFocusItem() : nullptr;
  const int current = own->property("currentIndex").toInt();
  if (startPlaced_ && ((current >= 0 && current != startingAt_) ||
                       (focus && own->isAncestorOf(focus) && !focus::holds(row, focus)))) {
    stopStart();
    return;
  }
  disconnect(startRowMoved_);
  if (row) startRowMoved_ = connect(row, &QQuickItem::yChanged, &startTimer_, qOverload<>(&QTimer::start));
  startTimer_.start();
}

void Navigation::startScrolled() {
  // A view started on a row further down follows that row through every
  // change of its layout; only the wheel or a drag take it from there.
  if (startingAt_ == 0 && startPlaced_ && !placingStart_ && !startTimer_.isActive()) stopStart();
}

void Navigation::stopStart() {
  startingAt_ = -1;
  disconnect(startRowMoved_);
  startTimer_.stop();
}

void Navigation::placeStart() {
  QQuickItem* own = item();
  if (startingAt_ < 0 || !own) return;
  // A view whose cells all stand in its header starts at its top too.
  const int count = own->property("count").toInt();
  if (startingAt_ > 0 && startingAt_ >= count) return;
  placingStart_ = true;
  if (count > 0) own->setProperty("currentIndex", startingAt_);
  auto* row = own->property("currentItem").value<QQuickItem*>();
  if (startingAt_ == 0) {
    // At its very top: the header, and the room above the first row, too.
    own->setProperty("contentY", own->property("originY").toReal() - own->property("topMargin").toReal());
    // What comes into the view lands on its first cell: in a grid that reads
    // before its rows, in its header, while that holds cells (the items
    // before an ad).
    if (!startPlaced_) {
      QQuickItem* lead = leadingGrid(*own);
      if (lead) lead->setProperty("currentIndex", 0);
      if (QQuickItem* first = lead ? lead : row) first->setFocus(true);
    }
  } else {
    // A row far down is made where the view shows it.
    constexpr int kContain = 4;  // the views' PositionMode
    QMetaObject::invokeMethod(own, "positionViewAtIndex", Q_ARG(int, startingAt_), Q_ARG(int, kContain));
    reveal(own->property("currentItem").value<QQuickItem*>(), kRingRoom);
  }
  placingStart_ = false;
  startPlaced_ = true;
}

}  // namespace kelv
