#include "shared/focus/navigation.h"

#include "shared/focus/focus_rules.h"
#include "shared/focus/item_facts.h"
#include "shared/focus/keyboard_owner.h"

#include <qqml.h>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <utility>

namespace kelv {

namespace {

// A page under another shows again as that one goes: Qt shows its items
// before the page takes the focus of the stack, which hands the keyboard
// back to what had it in the page. A first focus declared inside must not
// take it first.
bool insidePageComingBack(const QQuickItem* item) {
  for (const QQuickItem* up = item; up; up = up->parentItem()) {
    const auto* declared = focus::declaredOn(*up);
    if (declared && declared->page()) return !up->hasFocus();
  }
  return false;
}

bool isBack(const QKeyEvent& key) { return key.key() == Qt::Key_Escape || key.key() == Qt::Key_Back; }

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
    const auto* inner = focus::declaredOn(*up);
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
    auto* declared = focus::declaredOn(*up);
    if (declared && declared->firstFocus_) declared->offerFirstFocus();
    if (up->window()->activeFocusItem() != focus) return;
  }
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
  if (!focus::isMenu(*menu)) return nullptr;
  const int count = menu->property("count").toInt();
  QQuickItem* first = nullptr;
  QQuickItem* checked = nullptr;
  bool choices = true;
  for (int i = 0; i < count; ++i) {
    QQuickItem* entry = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
    if (!entry || !entry->isEnabled() || !entry->isVisible() || !focus::isMenuEntry(*entry)) continue;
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
  const bool intoRows = focus::isView(*target) && focus != target && !focus::rowHolding(*target, focus);
  if (focus::holds(target, focus) && !intoRows) return false;
  // The column a grid is left at goes on into the next grid, also across
  // what stands between them.
  KeyboardOwner& owner = KeyboardOwner::of(*shown);
  std::optional<int> column = leavingColumn();
  if (!column) column = owner.carriedColumn(focus);
  const bool onward = step == focus::Step::down || step == focus::Step::forward;
  enter(target, onward ? Qt::TabFocusReason : Qt::BacktabFocusReason, step, column.value_or(-1));
  if (column && !focus::declaresGrid(*target)) owner.carryColumn(shown->activeFocusItem(), *column);
  return true;
}

void Navigation::enter(QQuickItem* target, Qt::FocusReason reason, focus::Step step, int column) {
  const auto* declared = focus::declaredOn(*target);
  QQuickItem* last = declared ? declared->lastFocus_.data() : nullptr;
  if (declared && declared->entry_ && declared->entry_->isVisible() && declared->entry_->isEnabled()) {
    target = declared->entry_;
  } else if (last && target->isFocusScope() && !focus::isView(*target) && target->isAncestorOf(last) &&
             focus::isShown(*last)) {
    // A scope gives the keyboard back to what last had it in it, but a view
    // inside moves the scope's focus with its current row (the rail back on
    // its selected category while the keyboard was out): where it was.
    target = last;
  }
  if (focus::declaresGrid(*target)) {
    // Into its cells: at the column carried, else its current cell, also
    // from its header, where the view's own focus may rest.
    const auto* grid = focus::declaredOn(*target);
    const auto cell = focus::gridEntry(column, step, target->property("count").toInt(), grid->columns());
    if (cell) target->setProperty("currentIndex", *cell);
    auto* current = target->property("currentItem").value<QQuickItem*>();
    if (current &&
        (cell || focus::holds(target, target->window() ? target->window()->activeFocusItem() : nullptr)))
      target = current;
  }
  target->forceActiveFocus(reason);
  // A group that gives the keyboard to nothing that takes keys (nothing in
  // it had it yet, or what had it is gone): the first focus declared around
  // where it rests, else its first control.
  QQuickWindow* shown = target->window();
  QQuickItem* focus = shown ? shown->activeFocusItem() : nullptr;
  if (!focus || focus->activeFocusOnTab() || focus::isView(*focus) ||
      (focus != target && !focus->isFocusScope()))
    return;
  for (QQuickItem* up = focus; up && (up == target || target->isAncestorOf(up)); up = up->parentItem()) {
    const auto* around = focus::declaredOn(*up);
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

bool Navigation::mirrored() const {
  // A popup is laid out in the direction of the window's overlay.
  if (popupItem_) return parent()->property("mirrored").toBool();
  const QQuickItem* own = item();
  return own && focus::layoutMirrored(*own);
}

}  // namespace kelv
