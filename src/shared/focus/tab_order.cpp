#include "shared/focus/navigation.h"

#include "shared/focus/focus_rules.h"
#include "shared/focus/item_facts.h"
#include "shared/focus/reveal.h"
#include "shared/focus/rows_and_grids.h"

#include <QQuickItem>

#include <algorithm>
#include <optional>
#include <vector>

namespace kelv {

namespace {

// Rows that are each stops of the Tab chain (a row of cards), not a list
// entered as one stop: another row made holds a control that Tab reaches.
bool rowsAreTabStops(QQuickItem& view, const QQuickItem* besides) {
  auto* content = view.property("contentItem").value<QQuickItem*>();
  if (!content) return false;
  for (QQuickItem* child : content->childItems()) {
    if (child == besides || focus::rowAt(view, focus::rowIndex(view, *child)) != child) continue;
    QList<QQuickItem*> pending{child};
    while (!pending.isEmpty()) {
      QQuickItem* each = pending.takeLast();
      if (!each->isVisible() || !each->isEnabled()) continue;
      if (each->activeFocusOnTab()) return true;
      pending.append(each->childItems());
    }
  }
  return false;
}

// The first stop of the Tab chain inside `within` (the last, not `forward`).
QQuickItem* edgeStop(QQuickItem* within, bool forward) {
  if (!within->isVisible() || !within->isEnabled()) return nullptr;
  if (forward && within->activeFocusOnTab()) return within;
  const QList<QQuickItem*> children = within->childItems();
  if (forward) {
    for (QQuickItem* child : children) {
      if (QQuickItem* stop = edgeStop(child, true)) return stop;
    }
    return nullptr;
  }
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    if (QQuickItem* stop = edgeStop(*child, false)) return stop;
  }
  return within->activeFocusOnTab() ? within : nullptr;
}

// The first row of `view` that takes room (the last, not `forward`).
std::optional<int> edgeRow(QQuickItem& view, bool forward) {
  const int count = view.property("count").toInt();
  return focus::nextRow(forward ? -1 : count, forward ? 1 : -1, count,
                        [&view](int each) { return focus::takesRoom(view, each); });
}

// Tab enters row `index` of `view` at its first stop (its last going back),
// and a list in the row whose rows are stops at its own first (last) row.
void enterByTab(QQuickItem& view, int index, bool forward) {
  const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
  focus::forgetInsideRow(view, index);
  view.setProperty("currentIndex", index);
  // A row not made yet is made where the view shows it.
  if (!focus::rowAt(view, index)) {
    constexpr int kContain = 4;  // the views' PositionMode
    QMetaObject::invokeMethod(&view, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, kContain));
  }
  QQuickItem* row = focus::rowAt(view, index);
  if (!row) return;
  // Whole, with the room the list leaves at its ends: a row made for this
  // stands at the view's very edge.
  if (auto* content = view.property("contentItem").value<QQuickItem*>()) {
    view.ensurePolished();
    row->ensurePolished();
    qreal room = Navigation::kRingRoom;
    for (const char* margin : {"leftMargin", "rightMargin", "topMargin", "bottomMargin"})
      room = std::max(room, view.property(margin).toReal());
    focus::scrollToShow(view, row->mapRectToItem(content, QRectF(0, 0, row->width(), row->height()))
                                  .adjusted(-room, -room, room, room));
  }
  QQuickItem* stop = edgeStop(row, forward);
  if (!stop) {
    row->forceActiveFocus(reason);
    return;
  }
  QQuickItem* inner = nullptr;
  for (QQuickItem* up = stop->parentItem(); up && up != row; up = up->parentItem()) {
    if (focus::declaresMovingView(*up) && rowsAreTabStops(*up, nullptr)) inner = up;
  }
  const QQuickItem* held = inner ? focus::rowHolding(*inner, stop) : nullptr;
  const auto edge = inner ? edgeRow(*inner, forward) : std::nullopt;
  if (held && edge && focus::rowIndex(*inner, *held) != *edge) {
    enterByTab(*inner, *edge, forward);
    return;
  }
  stop->forceActiveFocus(reason);
}

}  // namespace

bool Navigation::tabAlongRows(QQuickItem* focus, bool forward) {
  if (!focus) return false;
  std::vector<QQuickItem*> around;
  for (QQuickItem* up = focus->parentItem(); up; up = up->parentItem()) {
    if (focus::declaresMovingView(*up)) around.push_back(up);
  }
  // The chain as Qt walks it, once the lists around are in their order.
  for (QQuickItem* view : around) focus::keepRowsInTabOrder(*view);
  QQuickItem* next = focus->nextItemInFocusChain(forward);
  if (!next || next == focus) return false;
  // Leaving a list whose rows are stops: its next row, made or not.
  for (QQuickItem* up : around) {
    if (up->isAncestorOf(next)) break;
    QQuickItem* row = focus::rowHolding(*up, focus);
    const int index = row ? focus::rowIndex(*up, *row) : -1;
    const auto to = index < 0 ? std::nullopt
                              : focus::nextRow(index, forward ? 1 : -1, up->property("count").toInt(),
                                               [up](int each) { return focus::takesRoom(*up, each); });
    // A row made that the chain passes over takes no Tab: the list is one stop.
    if (!to || focus::rowAt(*up, *to) || !rowsAreTabStops(*up, row)) continue;
    enterByTab(*up, *to, forward);
    return true;
  }
  // Entering a list whose rows are stops: at its first row (its last going
  // back), as if all its rows were made, not at the first one made. The
  // outermost list entered first: its edge row holds the lists inside.
  std::vector<QQuickItem*> entered;
  for (QQuickItem* up = next->parentItem(); up && !up->isAncestorOf(focus); up = up->parentItem()) {
    if (focus::declaresMovingView(*up) && rowsAreTabStops(*up, nullptr)) entered.push_back(up);
  }
  for (auto view = entered.rbegin(); view != entered.rend(); ++view) {
    const QQuickItem* row = focus::rowHolding(**view, next);
    const auto edge = edgeRow(**view, forward);
    if (!row || !edge || focus::rowIndex(**view, *row) == *edge) continue;
    enterByTab(**view, *edge, forward);
    return true;
  }
  return false;
}

}  // namespace kelv
