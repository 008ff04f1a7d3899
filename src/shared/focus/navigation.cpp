#include "shared/focus/navigation.h"

#include "shared/focus/focus_rules.h"
#include "shared/focus/keyboard_owner.h"
#include "shared/focus/view_rows.h"

#include <qqml.h>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace kelv {

namespace {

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

// A control in `row` that had the keyboard before (a channel's heart, reached
// by Tab) keeps no claim on it: the row is entered on itself, so Return acts
// on the row.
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

// The row the keys move a list to is entered on itself.
void forgetInsideRow(QObject& view, int index) { forgetInside(rowAt(view, index)); }

// Tab runs through the items in the order they were made in: a list's rows
// made out of their order (a row moved, as a pinned channel, or scrolled in
// above the others) are put back in the list's order.
void keepRowsInTabOrder(QQuickItem& view) {
  auto* content = view.property("contentItem").value<QQuickItem*>();
  if (!content) return;
  std::vector<std::pair<int, QQuickItem*>> rows;
  for (QQuickItem* child : content->childItems()) {
    // A delegate that declares no index is found by where it stands.
    bool declared = false;
    int index = child->property("index").toInt(&declared);
    if (!declared) index = focus::rowIndex(view, *child);
    if (index >= 0 && rowAt(view, index) == child) rows.emplace_back(index, child);
  }
  if (std::is_sorted(rows.begin(), rows.end())) return;
  std::sort(rows.begin(), rows.end());
  for (std::size_t i = 1; i < rows.size(); ++i) rows[i].second->stackAfter(rows[i - 1].second);
}

// Rows that are each stops of the Tab chain (a row of cards), not a list
// entered as one stop: another row made holds a control that Tab reaches.
bool rowsAreTabStops(QQuickItem& view, const QQuickItem* besides) {
  auto* content = view.property("contentItem").value<QQuickItem*>();
  if (!content) return false;
  for (QQuickItem* child : content->childItems()) {
    if (child == besides || rowAt(view, focus::rowIndex(view, *child)) != child) continue;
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

// Scrolls `flickable` along one axis the least that shows [start, end] of
// its content (its start, when that is longer than the view); not along an
// axis it does not scroll. What fits in the view with all before it is shown
// from the content's start: the keys that reach a page's first row show its
// title too.
void scrollToShow(QQuickItem& flickable, bool across, qreal start, qreal end) {
  const auto read = [&flickable](const char* name) { return flickable.property(name).toReal(); };
  const qreal size = across ? flickable.width() : flickable.height();
  const qreal first = across ? read("originX") - read("leftMargin") : read("originY") - read("topMargin");
  const qreal last = across ? read("originX") + read("contentWidth") + read("rightMargin") - size
                            : read("originY") + read("contentHeight") + read("bottomMargin") - size;
  if (last <= first) return;
  if (end - first <= size) start = first;
  const char* name = across ? "contentX" : "contentY";
  const qreal now = read(name);
  qreal wanted = now;
  if (end > now + size) wanted = end - size;
  if (start < wanted) wanted = start;
  wanted = std::clamp(wanted, first, last);
  if (wanted != now) flickable.setProperty(name, wanted);
}

// Both ways: the least that shows `area` of its content.
void scrollToShow(QQuickItem& flickable, const QRectF& area) {
  scrollToShow(flickable, false, area.top(), area.bottom());
  scrollToShow(flickable, true, area.left(), area.right());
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

// A page under another shows again as that one goes: Qt shows its items
// before the page takes the focus of the stack, which hands the keyboard
// back to what had it in the page. A first focus declared inside must not
// take it first.
bool insidePageComingBack(const QQuickItem* item) {
  for (const QQuickItem* up = item; up; up = up->parentItem()) {
    const auto* declared = declaredOn(*up);
    if (declared && declared->page()) return !up->hasFocus();
  }
  return false;
}

bool isBack(const QKeyEvent& key) { return key.key() == Qt::Key_Escape || key.key() == Qt::Key_Back; }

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

Navigation::Navigation(QObject* parent) : QObject(parent) {
  settleTimer_.setSingleShot(true);
  settleTimer_.setInterval(0);
  connect(&settleTimer_, &QTimer::timeout, this, &Navigation::settle);
  if (QQuickItem* own = item()) {
    own->installEventFilter(this);
    connect(own, &QQuickItem::visibleChanged, this, &Navigation::shown);
  }
  // The window it shows in has an owner of its keyboard from then on: a
  // popup's is the window of the item it is declared in.
  for (QObject* up = parent; up; up = up->parent()) {
    if (auto* anchor = qobject_cast<QQuickItem*>(up)) {
      connect(anchor, &QQuickItem::windowChanged, this, &Navigation::attachWindow);
      attachWindow(anchor->window());
      break;
    }
  }
}

Navigation* Navigation::qmlAttachedProperties(QObject* object) { return new Navigation(object); }

QQuickItem* Navigation::item() const {
  auto* own = qobject_cast<QQuickItem*>(parent());
  return own ? own : popupItem_.data();
}

QQuickWindow* Navigation::window() const {
  if (QQuickItem* own = item()) return own->window();
  // A popup: its visual root is in the window's overlay while it is open.
  auto* content = parent() ? parent()->property("contentItem").value<QQuickItem*>() : nullptr;
  return content ? content->window() : nullptr;
}

void Navigation::shown() {
  QQuickItem* own = item();
  if (!own->isVisible()) return;
  // Shown under a popup that has the keyboard (an error behind a sheet): once that closes.
  if (firstFocus_ && !insidePageComingBack(own) &&
      !(own->window() && KeyboardOwner::of(*own->window()).deferUnderPopup(firstFocus_)))
    firstFocus_->forceActiveFocus(Qt::OtherFocusReason);
  if (page_ && own->window()) KeyboardOwner::of(*own->window()).pageShown(own);
}

void Navigation::attachWindow(QQuickWindow* window) {
  if (window) (void)KeyboardOwner::of(*window);
}

void Navigation::setRows(bool rows) {
  declare(rows_, rows);
  if (rows_) watchView();
}

void Navigation::setAcross(bool across) {
  declare(across_, across);
  if (across_) watchView();
}

void Navigation::setGrid(bool grid) {
  declare(grid_, grid);
  if (grid_) watchView();
}

void Navigation::popupOpening() {
  popupWindow_ = window();
  // The keys of a popup reach its visual root, where its own declarations take them.
  if (!popupItem_ && declaresMoves()) {
    auto* content = parent()->property("contentItem").value<QQuickItem*>();
    popupItem_ = content ? content->parentItem() : nullptr;
    if (popupItem_) popupItem_->installEventFilter(this);
  }
  if (popupWindow_) KeyboardOwner::of(*popupWindow_).popupOpening(parent());
}

void Navigation::setFirstFocus(QQuickItem* item) {
  QQuickItem* was = firstFocus_;
  declare(firstFocus_, item);
  watchFirstFocus();
  // Rows that arrive as the popup opens name another first focus: the
  // keyboard follows while it is still where the popup put it.
  QQuickWindow* shown = popupWindow_ && item && item != was ? popupWindow_.data() : nullptr;
  QQuickItem* focus = shown ? shown->activeFocusItem() : nullptr;
  if (focus && was && (focus == was || was->isAncestorOf(focus)) && parent()->property("visible").toBool())
    item->forceActiveFocus(Qt::PopupFocusReason);
}

void Navigation::watchFirstFocus() {
  // A popup's first focus is taken as it shows (popupShown).
  auto* own = qobject_cast<QQuickItem*>(parent());
  if (!own) return;
  disconnect(firstFocusShown_);
  if (firstFocus_) {
    firstFocusShown_ = connect(firstFocus_, &QQuickItem::visibleChanged, this, &Navigation::offerFirstFocus,
                               Qt::QueuedConnection);
  }
  if (!std::exchange(watchingFocus_, true))
    connect(own, &QQuickItem::activeFocusChanged, this, &Navigation::offerFirstFocus, Qt::QueuedConnection);
  // Once the bindings that changed with it (the rows that came, the control
  // they replace going) have all followed.
  QMetaObject::invokeMethod(this, &Navigation::offerFirstFocus, Qt::QueuedConnection);
}

void Navigation::offerFirstFocus() {
  auto* own = qobject_cast<QQuickItem*>(parent());
  QQuickWindow* shown = own ? own->window() : nullptr;
  QQuickItem* focus = shown ? shown->activeFocusItem() : nullptr;
  if (!focus || !firstFocus_ || !firstFocus_->isVisible() || !firstFocus_->isEnabled() ||
      focus == firstFocus_)
    return;
  if (focus != own && !own->isAncestorOf(focus)) return;
  const bool onNothing = focus == own || !focus->isVisible() || focus->width() <= 0 || focus->height() <= 0;
  if (!onNothing && focus != given_) return;
  // A section inside that names its own first focus is nearer to what the
  // keyboard was on (the rows that replaced a hidden one).
  for (QQuickItem* up = focus; up && up != own; up = up->parentItem()) {
    const auto* inner = declaredOn(*up);
    if (inner && inner->firstFocus_ && inner->firstFocus_->isVisible() && inner->firstFocus_->isEnabled())
      return;
  }
  given_ = firstFocus_;
  firstFocus_->forceActiveFocus(Qt::OtherFocusReason);
  // Where a control went: the row that replaced it. A page that shows
  // starts where it is scrolled.
  if (focus != own) revealInRows(firstFocus_);
}

void Navigation::offerAround(QQuickItem* focus) {
  for (QQuickItem* up = focus; up && up->window(); up = up->parentItem()) {
    auto* declared = declaredOn(*up);
    if (declared && declared->firstFocus_) declared->offerFirstFocus();
    if (up->window()->activeFocusItem() != focus) return;
  }
}

void Navigation::revealInRows(QQuickItem* focus) {
  // Only where rows run through a page's controls: a list scrolls to its own current row.
  for (QQuickItem* up = focus ? focus->parentItem() : nullptr; up; up = up->parentItem()) {
    const auto* declared = declaredOn(*up);
    if (declared && declared->rows_ && !isView(*up)) {
      reveal(focus);
      return;
    }
  }
}

void Navigation::reveal(QQuickItem* item, qreal room) {
  if (!item) return;
  // Layouts place their items as the next frame is made: an item that took
  // the keyboard as it was made stands where it will be drawn only then.
  std::vector<QQuickItem*> around;
  for (QQuickItem* up = item; up; up = up->parentItem()) around.push_back(up);
  for (auto outer = around.rbegin(); outer != around.rend(); ++outer) (*outer)->ensurePolished();
  // With the rest of the nearest row that holds it (a poster's title under
  // it), where that row fits.
  QQuickItem* row = nullptr;
  for (QQuickItem* up = item->parentItem(); up && !row; up = up->parentItem()) {
    if (isView(*up)) row = focus::rowHolding(*up, item);
  }
  for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
    if (!isFlickable(*up)) continue;
    auto* content = up->property("contentItem").value<QQuickItem*>();
    auto* current = isView(*up) ? up->property("currentItem").value<QQuickItem*>() : nullptr;
    if (!content || (holds(current, item) && !declaresGrid(*up))) continue;
    QRectF shown = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()))
                       .adjusted(-room, -room, room, room);
    if (row && row != item) {
      const QRectF whole =
          row->mapRectToItem(content, QRectF(0, 0, row->width(), row->height())).united(shown);
      if (whole.height() <= up->height()) {
        shown.setTop(whole.top());
        shown.setBottom(whole.bottom());
      }
      if (whole.width() <= up->width()) {
        shown.setLeft(whole.left());
        shown.setRight(whole.right());
      }
    }
    scrollToShow(*up, shown);
  }
}

void Navigation::bringIntoView(QQuickItem* row) { reveal(row, kRingRoom); }

void Navigation::landed(QQuickItem* focus) {
  for (QQuickItem* up = focus ? focus->parentItem() : nullptr; up; up = up->parentItem()) {
    if (auto* declared = declaredOn(*up)) declared->lastFocus_ = focus;
    if (!declaresMovingView(*up)) continue;
    QQuickItem* row = focus::rowHolding(*up, focus);
    if (!row || row == up->property("currentItem").value<QQuickItem*>()) continue;
    if (const int index = focus::rowIndex(*up, *row); index >= 0) up->setProperty("currentIndex", index);
  }
}

int Navigation::columns() const {
  const QQuickItem* own = item();
  return own ? focus::gridColumns(own->width(), own->property("cellWidth").toReal()) : 1;
}

void Navigation::popupShown() {
  if (QQuickWindow* shown = window())
    KeyboardOwner::of(*shown).popupShown(firstFocus_ ? firstFocus_.data() : firstEntry());
}

QQuickItem* Navigation::firstEntry() const {
  // A menu (it lists its entries) starts on its first entry that can be
  // chosen; a menu of choices only, on the current one (Enter there changes
  // nothing).
  QObject* menu = parent();
  if (menu->metaObject()->indexOfMethod("itemAt(int)") < 0) return nullptr;
  const int count = menu->property("count").toInt();
  QQuickItem* first = nullptr;
  QQuickItem* checked = nullptr;
  bool choices = true;
  for (int i = 0; i < count; ++i) {
    QQuickItem* entry = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
    if (!entry || !entry->isEnabled() || !entry->isVisible() ||
        entry->metaObject()->indexOfSignal("triggered()") < 0)
      continue;
    if (!first) first = entry;
    choices = choices && entry->property("checkable").toBool();
    if (!checked && entry->property("checked").toBool()) checked = entry;
  }
  return choices && checked ? checked : first;
}

void Navigation::popupClosed() {
  if (popupWindow_) KeyboardOwner::of(*popupWindow_).popupClosed(parent());
}

bool Navigation::eventFilter(QObject* watched, QEvent* event) {
  if (watched != item() || event->type() != QEvent::KeyPress) return false;
  const auto& key = *static_cast<QKeyEvent*>(event);
  if (isBack(key)) return takeBack();
  const bool sideways = key.key() == Qt::Key_Left || key.key() == Qt::Key_Right;
  const focus::Step step = focus::stepOf(key.key(), sideways && mirrored());
  // Keys from a grid's header or footer are not the grid's to move or link.
  if (step == focus::Step::none || (grid_ && !onCurrentCell())) return false;
  return move(step) || follow(step) || (arrowsPass_ && passOn(key));
}

bool Navigation::passOn(const QKeyEvent& key) {
  // An open list of a drop-down takes its arrows.
  if (focus::openListOf(*item())) return false;
  // As the window would deliver it had the item left it: up the parents
  // until one takes it. Taken here in every case, kept from the item.
  for (QQuickItem* up = item()->parentItem(); up; up = up->parentItem()) {
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), key.count());
    QCoreApplication::sendEvent(up, &copy);
    if (copy.isAccepted()) break;
  }
  return true;
}

bool Navigation::move(focus::Step step) {
  if (step == focus::Step::none) return false;
  if (grid_) return moveInGrid(step);
  const bool vertical = step == focus::Step::up || step == focus::Step::down;
  if (!(vertical ? rows_ : across_)) return false;
  return moveBy(step == focus::Step::up || step == focus::Step::back ? -1 : 1);
}

bool Navigation::follow(focus::Step step) {
  static constexpr std::array<std::pair<focus::Step, Link>, 4> kLinks{{{focus::Step::up, kUp},
                                                                       {focus::Step::down, kDown},
                                                                       {focus::Step::back, kBefore},
                                                                       {focus::Step::forward, kAfter}}};
  const auto* link =
      std::find_if(kLinks.begin(), kLinks.end(), [step](const auto& each) { return each.first == step; });
  QQuickItem* target = link != kLinks.end() ? links_[link->second].data() : nullptr;
  if (!target || !target->isVisible() || !target->isEnabled()) return false;
  // A link to where the keyboard already is leaves the key to what is
  // around (Left on a guide row's channel: on to the sidebar).
  QQuickWindow* shown = window();
  QQuickItem* focus = shown ? shown->activeFocusItem() : nullptr;
  if (!shown || !focus) return false;
  // From a view's header into its rows is a move.
  const bool intoRows = isView(*target) && focus != target && !focus::rowHolding(*target, focus);
  if (holds(target, focus) && !intoRows) return false;
  // The column a grid is left at goes on into the next grid, also across
  // what stands between them.
  KeyboardOwner& owner = KeyboardOwner::of(*shown);
  std::optional<int> column = leavingColumn();
  if (!column) column = owner.carriedColumn(focus);
  const bool onward = step == focus::Step::down || step == focus::Step::forward;
  enter(target, onward ? Qt::TabFocusReason : Qt::BacktabFocusReason, step, column.value_or(-1));
  if (column && !declaresGrid(*target)) owner.carryColumn(shown->activeFocusItem(), *column);
  return true;
}

std::optional<int> Navigation::leavingColumn() const {
  const QQuickItem* own = item();
  const int current = grid_ && own ? own->property("currentIndex").toInt() : -1;
  if (current < 0) return std::nullopt;
  return current % columns();
}

void Navigation::enter(QQuickItem* target, Qt::FocusReason reason, focus::Step step, int column) {
  const auto* declared = declaredOn(*target);
  QQuickItem* last = declared ? declared->lastFocus_.data() : nullptr;
  if (declared && declared->entry_ && declared->entry_->isVisible() && declared->entry_->isEnabled()) {
    target = declared->entry_;
  } else if (last && target->isFocusScope() && !isView(*target) && target->isAncestorOf(last) &&
             focus::isShown(*last)) {
    // A scope gives the keyboard back to what last had it in it, but a view
    // inside moves the scope's focus with its current row (the rail back on
    // its selected category while the keyboard was out): where it was.
    target = last;
  }
  if (declaresGrid(*target)) {
    // Into its cells: at the column carried, else its current cell, also
    // from its header, where the view's own focus may rest.
    const auto* grid = declaredOn(*target);
    const auto cell = focus::gridEntry(column, step, target->property("count").toInt(), grid->columns());
    if (cell) target->setProperty("currentIndex", *cell);
    auto* current = target->property("currentItem").value<QQuickItem*>();
    if (current && (cell || holds(target, target->window() ? target->window()->activeFocusItem() : nullptr)))
      target = current;
  }
  target->forceActiveFocus(reason);
  // A group that gives the keyboard to nothing that takes keys (nothing in
  // it had it yet, or what had it is gone): the first focus declared around
  // where it rests, else its first control.
  QQuickWindow* shown = target->window();
  QQuickItem* focus = shown ? shown->activeFocusItem() : nullptr;
  if (!focus || focus->activeFocusOnTab() || isView(*focus) || (focus != target && !focus->isFocusScope()))
    return;
  for (QQuickItem* up = focus; up && (up == target || target->isAncestorOf(up)); up = up->parentItem()) {
    const auto* around = declaredOn(*up);
    QQuickItem* first = around ? around->firstFocus_.data() : nullptr;
    if (first && first->isVisible() && first->isEnabled()) {
      first->forceActiveFocus(reason);
      return;
    }
  }
  for (QQuickItem* next = focus->nextItemInFocusChain(true);
       next && next != focus && target->isAncestorOf(next); next = next->nextItemInFocusChain(true)) {
    if (focus::isShown(*next)) {
      next->forceActiveFocus(reason);
      return;
    }
  }
}

bool Navigation::takeBack() {
  const bool action = isSignalConnected(QMetaMethod::fromSignal(&Navigation::back));
  if (!backEnabled_ || (!action && !backTo_)) return false;
  const QPointer<QQuickItem> target = backTo_;
  emit back();
  if (target) enter(target, Qt::OtherFocusReason);
  return true;
}

namespace {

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
                        [&view](int each) { return takesRoom(view, each); });
}

// Tab enters row `index` of `view` at its first stop (its last going back),
// and a list in the row whose rows are stops at its own first (last) row.
void enterByTab(QQuickItem& view, int index, bool forward) {
  const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
  forgetInsideRow(view, index);
  view.setProperty("currentIndex", index);
  // A row not made yet is made where the view shows it.
  if (!rowAt(view, index)) {
    constexpr int kContain = 4;  // the views' PositionMode
    QMetaObject::invokeMethod(&view, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, kContain));
  }
  QQuickItem* row = rowAt(view, index);
  if (!row) return;
  // Whole, with the room the list leaves at its ends: a row made for this
  // stands at the view's very edge.
  if (auto* content = view.property("contentItem").value<QQuickItem*>()) {
    view.ensurePolished();
    row->ensurePolished();
    qreal room = Navigation::kRingRoom;
    for (const char* margin : {"leftMargin", "rightMargin", "topMargin", "bottomMargin"})
      room = std::max(room, view.property(margin).toReal());
    scrollToShow(view, row->mapRectToItem(content, QRectF(0, 0, row->width(), row->height()))
                           .adjusted(-room, -room, room, room));
  }
  QQuickItem* stop = edgeStop(row, forward);
  if (!stop) {
    row->forceActiveFocus(reason);
    return;
  }
  QQuickItem* inner = nullptr;
  for (QQuickItem* up = stop->parentItem(); up && up != row; up = up->parentItem()) {
    if (declaresMovingView(*up) && rowsAreTabStops(*up, nullptr)) inner = up;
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
    if (declaresMovingView(*up)) around.push_back(up);
  }
  // The chain as Qt walks it, once the lists around are in their order.
  for (QQuickItem* view : around) keepRowsInTabOrder(*view);
  QQuickItem* next = focus->nextItemInFocusChain(forward);
  if (!next || next == focus) return false;
  // Leaving a list whose rows are stops: its next row, made or not.
  for (QQuickItem* up : around) {
    if (up->isAncestorOf(next)) break;
    QQuickItem* row = focus::rowHolding(*up, focus);
    const int index = row ? focus::rowIndex(*up, *row) : -1;
    const auto to = index < 0 ? std::nullopt
                              : focus::nextRow(index, forward ? 1 : -1, up->property("count").toInt(),
                                               [up](int each) { return takesRoom(*up, each); });
    // A row made that the chain passes over takes no Tab: the list is one stop.
    if (!to || rowAt(*up, *to) || !rowsAreTabStops(*up, row)) continue;
    enterByTab(*up, *to, forward);
    return true;
  }
  // Entering a list whose rows are stops: at its first row (its last going
  // back), as if all its rows were made, not at the first one made. The
  // outermost list entered first: its edge row holds the lists inside.
  std::vector<QQuickItem*> entered;
  for (QQuickItem* up = next->parentItem(); up && !up->isAncestorOf(focus); up = up->parentItem()) {
    if (declaresMovingView(*up) && rowsAreTabStops(*up, nullptr)) entered.push_back(up);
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

bool Navigation::moveBy(int delta) {
  QQuickItem* own = item();
  if (!own) return false;
  if (!isView(*own)) return popupItem_ ? moveInReadingOrder(delta > 0) : moveAlongChain(delta > 0);
  const int count = own->property("count").toInt();
  const auto next = focus::nextRow(own->property("currentIndex").toInt(), delta, count,
                                   [own](int index) { return takesRoom(*own, index); });
  if (!next) return false;
  forgetInsideRow(*own, *next);
  own->setProperty("currentIndex", *next);
  return true;
}

bool Navigation::moveInGrid(focus::Step step) {
  QQuickItem* own = item();
  if (!own || !isView(*own)) return false;
  const auto next =
      focus::gridCell(own->property("currentIndex").toInt(), step, own->property("count").toInt(), columns());
  if (!next) return false;
  forgetInsideRow(*own, *next);
  own->setProperty("currentIndex", *next);
  return true;
}

bool Navigation::onCurrentCell() const {
  const QQuickItem* own = item();
  QQuickItem* focus = own && own->window() ? own->window()->activeFocusItem() : nullptr;
  return focus == own || holds(own ? own->property("currentItem").value<QQuickItem*>() : nullptr, focus);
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
  QQuickItem* leaving = listAround(from, own);
  std::vector<QQuickItem*> controls{from};
  QList<QQuickItem*> pending = own->childItems();
  while (!pending.isEmpty()) {
    QQuickItem* next = pending.takeLast();
    if (next == leaving || next == from || !next->isVisible() || !next->isEnabled()) continue;
    // A key pressed as the popup shows: its layouts place their items first.
    next->ensurePolished();
    const bool list = isList(*next);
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
  QQuickItem* leaving = rowAround(from, own);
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
      forgetInside(holder);
      holder->forceActiveFocus(reason);
      return true;
    }
    const bool inside = next == own || own->isAncestorOf(next);
    const bool passedEnd =
        !inside || (forward ? !declaredBefore(from, next, own) : !declaredBefore(next, from, own));
    if (passedEnd && !wraps_) return false;
    if (!inside) continue;
    if ((leaving && leaving->isAncestorOf(next)) || !focus::isShown(*next)) continue;
    if (QQuickItem* row = rowAround(next, own)) {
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
  if (watchingView_ || !own || !isView(*own)) return;
  watchingView_ = true;
  const QMetaObject* type = own->metaObject();
  const QMetaMethod changed = QMetaMethod::fromSignal(&Navigation::viewChanged);
  for (const char* name : {"currentItem", "count", "currentIndex"}) {
    connect(own, type->property(type->indexOfProperty(name)).notifySignal(), this, changed);
  }
  if (const int cellWidth = type->indexOfProperty("cellWidth"); cellWidth >= 0) {
    connect(own, type->property(cellWidth).notifySignal(), this,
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
    if (currentRow_ && !currentRow_->hasActiveFocus()) forgetInside(currentRow_);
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
  keepRowsInTabOrder(*own);
  // Rows that arrive while the list already has the keyboard: as if it came in now.
  if (own->hasActiveFocus() && own->property("currentIndex").toInt() < 0) {
    enterList(true);
    return;
  }
  const auto next = focus::settledRow(own->property("currentIndex").toInt(), own->property("count").toInt(),
                                      [own](int index) { return takesRoom(*own, index); });
  if (next) own->setProperty("currentIndex", *next);
}

void Navigation::enterList(bool active) {
  QQuickItem* own = item();
  if (!active || !own || !declaresMoves() || own->property("currentIndex").toInt() >= 0) return;
  const auto first = focus::nextRow(-1, 1, own->property("count").toInt(),
                                    [own](int index) { return takesRoom(*own, index); });
  if (first) own->setProperty("currentIndex", *first);
}

bool Navigation::mirrored() const {
  // A popup is laid out in the direction of the window's overlay.
  if (popupItem_) return parent()->property("mirrored").toBool();
  const QQuickItem* own = item();
  return own && focus::layoutMirrored(*own);
}

}  // namespace kelv
