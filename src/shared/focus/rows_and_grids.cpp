#include "shared/focus/rows_and_grids.h"

#include "shared/focus/focus_rules.h"
#include "shared/focus/item_facts.h"
#include "shared/focus/navigation.h"

#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace kelv::focus {

void forgetInside(QQuickItem* row) {
  for (QQuickItem* scope = row; scope && scope->isFocusScope();) {
    QQuickItem* inner = scope->scopedFocusItem();
    if (!inner) return;
    if (scope->activeFocusOnTab()) {
      inner->setFocus(false);
      return;
    }
    scope = inner;
  }
}

void forgetInsideRow(QObject& view, int index) { forgetInside(focus::rowAt(view, index)); }

void keepRowsInTabOrder(QQuickItem& view) {
  auto* content = view.property("contentItem").value<QQuickItem*>();
  if (!content) return;
  std::vector<std::pair<int, QQuickItem*>> rows;
  for (QQuickItem* child : content->childItems()) {
    // A delegate that declares no index is found by where it stands.
    bool declared = false;
    int index = child->property("index").toInt(&declared);
    if (!declared) index = focus::rowIndex(view, *child);
    if (index >= 0 && focus::rowAt(view, index) == child) rows.emplace_back(index, child);
  }
  if (std::is_sorted(rows.begin(), rows.end())) return;
  std::sort(rows.begin(), rows.end());
  for (std::size_t i = 1; i < rows.size(); ++i) rows[i].second->stackAfter(rows[i - 1].second);
}

}  // namespace kelv::focus

namespace kelv {

namespace {

// True when `first` comes before `second` in the order items are declared
// under `root`, the order of the focus chain; both are `root` or inside it.
bool declaredBefore(QQuickItem* first, QQuickItem* second, QQuickItem* root) {
  if (first == second) return false;
  if (first == root || first->isAncestorOf(second)) return true;
  if (second == root || second->isAncestorOf(first)) return false;
  // Below their nearest common ancestor, the order of the children they are in.
  QQuickItem* a = first;
  while (a->parentItem() && !a->parentItem()->isAncestorOf(second)) a = a->parentItem();
  QQuickItem* b = second;
  while (b->parentItem() != a->parentItem()) b = b->parentItem();
  const QList<QQuickItem*> siblings = a->parentItem()->childItems();
  return siblings.indexOf(a) < siblings.indexOf(b);
}

}  // namespace

void Navigation::landed(QQuickItem* focus) {
  for (QQuickItem* up = focus ? focus->parentItem() : nullptr; up; up = up->parentItem()) {
    if (auto* declared = focus::declaredOn(*up)) declared->lastFocus_ = focus;
    if (!focus::declaresMovingView(*up)) continue;
    QQuickItem* row = focus::rowHolding(*up, focus);
    if (!row || row == up->property("currentItem").value<QQuickItem*>()) continue;
    if (const int index = focus::rowIndex(*up, *row); index >= 0) up->setProperty("currentIndex", index);
  }
}

int Navigation::columns() const {
  const QQuickItem* own = item();
  return own ? focus::gridColumns(own->width(), own->property("cellWidth").toReal()) : 1;
}

bool Navigation::move(focus::Step step) {
  if (step == focus::Step::none) return false;
  if (grid_) return moveInGrid(step);
  const bool vertical = step == focus::Step::up || step == focus::Step::down;
  if (!(vertical ? rows_ : across_)) return false;
  return moveBy(step == focus::Step::up || step == focus::Step::back ? -1 : 1);
}

std::optional<int> Navigation::leavingColumn() const {
  const QQuickItem* own = item();
  const int current = grid_ && own ? own->property("currentIndex").toInt() : -1;
  if (current < 0) return std::nullopt;
  return current % columns();
}

bool Navigation::moveBy(int delta) {
  QQuickItem* own = item();
  if (!own) return false;
  if (!focus::isView(*own)) return popupItem_ ? moveInReadingOrder(delta > 0) : moveAlongChain(delta > 0);
  const int count = own->property("count").toInt();
  const auto next = focus::nextRow(own->property("currentIndex").toInt(), delta, count,
                                   [own](int index) { return focus::takesRoom(*own, index); });
  if (!next) return false;
  focus::forgetInsideRow(*own, *next);
  own->setProperty("currentIndex", *next);
  return true;
}

bool Navigation::moveInGrid(focus::Step step) {
  QQuickItem* own = item();
  if (!own || !focus::isView(*own)) return false;
  const auto next =
      focus::gridCell(own->property("currentIndex").toInt(), step, own->property("count").toInt(), columns());
  if (!next) return false;
  focus::forgetInsideRow(*own, *next);
  own->setProperty("currentIndex", *next);
  return true;
}

bool Navigation::onCurrentCell() const {
  const QQuickItem* own = item();
  QQuickItem* focus = own && own->window() ? own->window()->activeFocusItem() : nullptr;
  return focus == own ||
         focus::holds(own ? own->property("currentItem").value<QQuickItem*>() : nullptr, focus);
}

bool Navigation::moveInReadingOrder(bool forward) {
  QQuickItem* own = item();
  QQuickWindow* shown = window();
  QQuickItem* from = shown ? shown->activeFocusItem() : nullptr;
  if (!own || !from || !own->isAncestorOf(from)) return false;
  // A popup's header and footer come after its content in the focus chain:
  // its controls are taken in the order they are read. A list's rows are the
  // list's to move between: the one being left is passed over, another is
  // entered at its current row.
  QQuickItem* leaving = focus::listAround(from, own);
  std::vector<QQuickItem*> controls{from};
  QList<QQuickItem*> pending = own->childItems();
  while (!pending.isEmpty()) {
    QQuickItem* next = pending.takeLast();
    if (next == leaving || next == from || !next->isVisible() || !next->isEnabled()) continue;
    // A key pressed as the popup shows: its layouts place their items first.
    next->ensurePolished();
    const bool list = focus::isList(*next);
    if ((list ? next->property("count").toInt() > 0 : next->activeFocusOnTab()) && next->width() > 0 &&
        next->height() > 0) {
      controls.push_back(next);
    }
    if (!list) pending.append(next->childItems());
  }
  // Lines top down, each the items whose middle lies within the first one's
  // height; along a line in the reading direction.
  struct Placed {
    QQuickItem* item;
    QRectF rect;
    int line = 0;
  };
  std::vector<Placed> placed;
  placed.reserve(controls.size());
  for (QQuickItem* control : controls)
    placed.push_back({control, control->mapRectToScene(QRectF(0, 0, control->width(), control->height()))});
  std::sort(placed.begin(), placed.end(),
            [](const Placed& a, const Placed& b) { return a.rect.center().y() < b.rect.center().y(); });
  qreal lineBottom = 0;
  int line = 0;
  for (Placed& each : placed) {
    if (line == 0 || each.rect.center().y() >= lineBottom) {
      ++line;
      lineBottom = each.rect.bottom();
    }
    each.line = line;
  }
  const bool mirrored = this->mirrored();
  std::sort(placed.begin(), placed.end(), [mirrored](const Placed& a, const Placed& b) {
    if (a.line != b.line) return a.line < b.line;
    return mirrored ? a.rect.center().x() > b.rect.center().x() : a.rect.center().x() < b.rect.center().x();
  });
  const auto at =
      std::find_if(placed.begin(), placed.end(), [from](const Placed& p) { return p.item == from; });
  if (forward ? at + 1 == placed.end() : at == placed.begin()) return false;
  QQuickItem* next = (forward ? at + 1 : at - 1)->item;
  next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool Navigation::moveAlongChain(bool forward) {
  QQuickItem* own = item();
  QQuickWindow* shown = window();
  QQuickItem* from = shown ? shown->activeFocusItem() : nullptr;
  if (!own || !from) return false;
  // The focus chain runs through the items in the order they are declared,
  // so the items inside are one stretch of it; coming round to its other
  // end is passing the end. A row inside (a list, a line of buttons) is one
  // step: the one being left is passed over, another is entered as a link
  // enters it (a list at its current row).
  QQuickItem* leaving = focus::rowAround(from, own);
  const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
  // Qt's chain backwards passes over a scope that takes Tab itself while the
  // keyboard is inside it (a row's frame around its hide button); it stands
  // before what it holds, so back from inside lands on it.
  QQuickItem* holder = nullptr;
  if (!forward && !leaving) {
    for (QQuickItem* up = from->parentItem(); up && up != own && !holder; up = up->parentItem()) {
      if (up->activeFocusOnTab() && focus::isShown(*up)) holder = up;
    }
  }
  // A chain walked from an item outside it never comes back to that item.
  QQuickItem* first = nullptr;
  for (QQuickItem* next = from->nextItemInFocusChain(forward); next && next != from && next != first;
       next = next->nextItemInFocusChain(forward)) {
    if (!first) first = next;
    if (holder && !holder->isAncestorOf(next)) {
      // Forced on itself, a scope gives the keyboard back to what it holds.
      focus::forgetInside(holder);
      holder->forceActiveFocus(reason);
      return true;
    }
    const bool inside = next == own || own->isAncestorOf(next);
    const bool passedEnd =
        !inside || (forward ? !declaredBefore(from, next, own) : !declaredBefore(next, from, own));
    if (passedEnd && !wraps_) return false;
    if (!inside) continue;
    if ((leaving && leaving->isAncestorOf(next)) || !focus::isShown(*next)) continue;
    if (QQuickItem* row = focus::rowAround(next, own)) {
      enter(row, reason);
      return true;
    }
    next->forceActiveFocus(reason);
    return true;
  }
  return false;
}

void Navigation::watchView() {
  QQuickItem* own = item();
  if (watchingView_ || !own || !focus::isView(*own)) return;
  watchingView_ = true;
  const QMetaObject* type = own->metaObject();
  const QMetaMethod changed = QMetaMethod::fromSignal(&Navigation::viewChanged);
  for (const char* name : {"currentItem", "count", "currentIndex"}) {
    connect(own, type->property(type->indexOfProperty(name)).notifySignal(), this, changed);
  }
  if (focus::isGridView(*own)) {
    connect(own, type->property(type->indexOfProperty("cellWidth")).notifySignal(), this,
            QMetaMethod::fromSignal(&Navigation::columnsChanged));
    connect(own, &QQuickItem::widthChanged, this, &Navigation::columnsChanged);
    emit columnsChanged();
  }
  if (auto* content = own->property("contentItem").value<QQuickItem*>())
    connect(content, &QQuickItem::childrenChanged, &settleTimer_, qOverload<>(&QTimer::start));
  connect(this, &Navigation::viewChanged, this, &Navigation::watchCurrentRow);
  // Rows that arrive after the list was made leave it without a current
  // row: the keyboard coming in takes the first one.
  connect(own, &QQuickItem::activeFocusChanged, this, &Navigation::enterList);
  watchCurrentRow();
}

void Navigation::watchCurrentRow() {
  auto* current = item()->property("currentItem").value<QQuickItem*>();
  if (current != currentRow_) {
    // The row the keyboard left keeps no claim inside it either: the view
    // may make it current again by itself (the current row before it
    // removed), and Qt would hand the keyboard to the control inside (its
    // hide button), not to the row.
    if (currentRow_ && !currentRow_->hasActiveFocus()) focus::forgetInside(currentRow_);
    disconnect(currentRowHeight_);
    currentRow_ = current;
    if (current) {
      currentRowHeight_ =
          connect(current, &QQuickItem::heightChanged, &settleTimer_, qOverload<>(&QTimer::start));
    }
  }
  settleTimer_.start();
}

void Navigation::settle() {
  QQuickItem* own = item();
  if (!own || !declaresMoves()) return;
  focus::keepRowsInTabOrder(*own);
  // Rows that arrive while the list already has the keyboard: as if it came in now.
  if (own->hasActiveFocus() && own->property("currentIndex").toInt() < 0) {
    enterList(true);
    return;
  }
  const auto next = focus::settledRow(own->property("currentIndex").toInt(), own->property("count").toInt(),
                                      [own](int index) { return focus::takesRoom(*own, index); });
  if (next) own->setProperty("currentIndex", *next);
}

void Navigation::enterList(bool active) {
  QQuickItem* own = item();
  if (!active || !own || !declaresMoves() || own->property("currentIndex").toInt() >= 0) return;
  const auto first = focus::nextRow(-1, 1, own->property("count").toInt(),
                                    [own](int index) { return focus::takesRoom(*own, index); });
  if (first) own->setProperty("currentIndex", *first);
}

}  // namespace kelv
