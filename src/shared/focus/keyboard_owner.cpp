#include "shared/focus/keyboard_owner.h"

#include "shared/focus/item_facts.h"
#include "shared/focus/keyboard_ring.h"
#include "shared/focus/navigation.h"

#include <qqml.h>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <optional>

namespace kelv {

namespace {

// A drop-down whose list is closed.
bool isClosedDropDown(const QQuickItem& item) {
  if (!focus::isDropDown(item)) return false;
  const auto* popup = item.property("popup").value<QObject*>();
  return !popup || !popup->property("visible").toBool();
}

// The visual root of a popup, the item it shows in the window's overlay.
QQuickItem* popupItemOf(const QObject* popup) {
  auto* content = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
  return content ? content->parentItem() : nullptr;
}

// Where the item a popup is declared in takes the keyboard back: itself when
// it takes keys (a control) or hands them on (a focus scope), else the focus
// scope around it. A plain item (the announcements' host round the shell)
// would hold the keyboard with nothing to act on; its scope gives it to what
// had it in there, the page's first focus.
QQuickItem* keyboardPlaceAt(QQuickItem* item) {
  while (item && !item->isFocusScope() && !item->activeFocusOnTab()) item = item->parentItem();
  return item;
}

// Every Qt Quick window has its owner from the moment it shows, also one
// without the app's stage (a screen shown on its own): a filter on the
// application, which looks out for a window showing and for presses of the
// pointer, seen here before any filter of the window can keep them.
class WindowWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::MouseButtonPress && type != QEvent::TouchBegin) return false;
    if (!watched->isWindowType()) return false;
    auto* window = qobject_cast<QQuickWindow*>(watched);
    if (!window) return false;
    if (type == QEvent::Show) {
      (void)KeyboardOwner::of(*window);
    } else if (auto* owner = window->findChild<KeyboardOwner*>(QString(), Qt::FindDirectChildrenOnly)) {
      owner->pointerPressed();
    }
    return false;
  }
};

void watchWindows() {
  QCoreApplication::instance()->installEventFilter(new WindowWatcher(QCoreApplication::instance()));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(watchWindows)

KeyboardOwner::KeyboardOwner(QQuickWindow& window) : QObject(&window), window_(window) {
  window_.installEventFilter(this);
  // Pages and popups go with the window too: nothing is given back then.
  connect(window_.contentItem(), &QObject::destroyed, this, [this] { closing_ = true; });
  ring_ = new KeyboardRing(window_, this);
  connect(&window_, &QQuickWindow::activeFocusItemChanged, this, &KeyboardOwner::focusMoved);
  // A window made narrower or wider lays its pages out again (a grid takes
  // fewer columns): what has the keyboard is shown where it then stands.
  connect(&window_, &QWindow::widthChanged, this, &KeyboardOwner::laidOutAgain);
  connect(&window_, &QWindow::heightChanged, this, &KeyboardOwner::laidOutAgain);
}

void KeyboardOwner::laidOutAgain() {
  if (!keysDrive_ || revealQueued_) return;
  revealQueued_ = true;
  // Once the items have the new size: reveal() has their layouts place them.
  QMetaObject::invokeMethod(
      this,
      [this] {
        revealQueued_ = false;
        if (!closing_ && keysDrive_) revealFocus();
      },
      Qt::QueuedConnection);
}

void KeyboardOwner::pointerPressed() {
  keysDrive_ = false;
  // What the press opens or leaves the keyboard on is ringed from the next key on.
  ring_->setPointerDrives(true);
}

void KeyboardOwner::focusMoved() {
  watchFocusShown();
  if (closing_) return;
  // Into view first, with room for its ring: a list that then makes its row
  // current has nothing left to scroll, and would scroll it to its very edge.
  if (keysDrive_) revealFocus();
  Navigation::landed(window_.activeFocusItem());
  // A key's move: again once the view it moved in has laid out its rows.
  if (!keysDrive_ || !keyDelivering_) return;
  QMetaObject::invokeMethod(
      this,
      [this, focus = QPointer<QQuickItem>(window_.activeFocusItem())] {
        if (!closing_ && keysDrive_ && focus && focus == window_.activeFocusItem()) revealFocus();
      },
      Qt::QueuedConnection);
}

void KeyboardOwner::revealFocus() {
  // A control, not the page or list that holds the keyboard for what is in it.
  QQuickItem* focus = window_.activeFocusItem();
  if (focus && focus->activeFocusOnTab() && focus->isVisible())
    Navigation::reveal(focus, Navigation::kRingRoom);
}

void KeyboardOwner::carryColumn(QQuickItem* to, int column) {
  carriedTo_ = to;
  carriedColumn_ = column;
}

std::optional<int> KeyboardOwner::carriedColumn(const QQuickItem* from) const {
  if (!carriedTo_ || !from || !(carriedTo_ == from || carriedTo_->isAncestorOf(from))) return std::nullopt;
  return carriedColumn_;
}

void KeyboardOwner::watchFocusShown() {
  // The keyboard left on a control that goes or went hidden (a set-up row a
  // PIN replaced): the first focus declared around it takes it, once the
  // rows that replace it are shown.
  disconnect(focusHidden_);
  QQuickItem* focus = closing_ ? nullptr : window_.activeFocusItem();
  if (!focus) return;
  const auto offer = [this] {
    if (!closing_) Navigation::offerAround(window_.activeFocusItem());
  };
  focusHidden_ = connect(focus, &QQuickItem::visibleChanged, this, offer, Qt::QueuedConnection);
  if (!focus->isVisible()) QMetaObject::invokeMethod(this, offer, Qt::QueuedConnection);
}

KeyboardOwner& KeyboardOwner::of(QQuickWindow& window) {
  if (auto* owner = window.findChild<KeyboardOwner*>(QString(), Qt::FindDirectChildrenOnly)) return *owner;
  return *new KeyboardOwner(window);
}

bool KeyboardOwner::holdsKeyboard(const QQuickItem* item) const {
  return item && item != window_.contentItem() && item != overlay_ && item->isVisible();
}

KeyboardOwner::Candidates KeyboardOwner::returnPath(QQuickItem* from, QQuickItem* last) const {
  Candidates path{from};
  // The scopes around it take the keyboard should the action remove the
  // item itself (a deleted row's menu button).
  for (QQuickItem* up = from ? from->parentItem() : nullptr; up && up != window_.contentItem();
       up = up->parentItem()) {
    if (up->isFocusScope()) path.emplace_back(up);
  }
  path.emplace_back(keyboardPlaceAt(last));
  return path;
}

void KeyboardOwner::giveBack(const Candidates& candidates) {
  if (closing_) return;
  for (QQuickItem* candidate : candidates) {
    if (candidate && candidate->window() == &window_ && holdsKeyboard(candidate)) {
      candidate->forceActiveFocus(Qt::PopupFocusReason);
      Navigation::revealInRows(candidate);
      return;
    }
  }
  // Everything it came from is gone or covered (the popup's action opened a
  // page): the page on screen.
  if (shownPage_ && holdsKeyboard(shownPage_)) shownPage_->forceActiveFocus(Qt::PopupFocusReason);
}

const KeyboardOwner::OpenPopup* KeyboardOwner::openPopupHolding(const QQuickItem* item) const {
  for (const QQuickItem* up = item; up; up = up->parentItem()) {
    const auto it = std::find_if(popups_.begin(), popups_.end(),
                                 [up](const OpenPopup& open) { return open.popup && open.item == up; });
    if (it != popups_.end()) return &*it;
  }
  return nullptr;
}

bool KeyboardOwner::isOpenPopup(const QQuickItem* item) const {
  return item && std::any_of(popups_.begin(), popups_.end(),
                             [item](const OpenPopup& open) { return open.popup && open.item == item; });
}

bool KeyboardOwner::deferUnderPopup(QQuickItem* item) {
  const OpenPopup* holding = openPopupHolding(window_.activeFocusItem());
  if (!holding || !item || (holding->item && holding->item->isAncestorOf(item))) return false;
  // Every open popup: one opened from another goes back where the first came from.
  for (OpenPopup& open : popups_) open.back.insert(open.back.begin(), item);
  return true;
}

void KeyboardOwner::popupOpening(QObject* popup) {
  std::erase_if(popups_, [popup](const OpenPopup& open) { return !open.popup || open.popup == popup; });
  // A popup made inside a row goes with the row its action removes, without closing.
  connect(popup, &QObject::destroyed, this, &KeyboardOwner::popupDestroyed, Qt::UniqueConnection);
  QQuickItem* item = popupItemOf(popup);
  if (item && item->parentItem()) overlay_ = item->parentItem();
  auto* declaredIn = popup->property("parent").value<QQuickItem*>();
  QQuickItem* focused = window_.activeFocusItem();
  // Opened from another popup: back to where the first one came from.
  if (const OpenPopup* opener = openPopupHolding(focused)) {
    Candidates back = opener->back;
    back.emplace_back(keyboardPlaceAt(declaredIn));
    popups_.push_back({popup, popup, item, std::move(back)});
    return;
  }
  popups_.push_back({popup, popup, item, returnPath(holdsKeyboard(focused) ? focused : nullptr, declaredIn)});
}

void KeyboardOwner::popupShown(QQuickItem* firstFocus) {
  if (firstFocus) firstFocus->forceActiveFocus(Qt::PopupFocusReason);
}

std::optional<KeyboardOwner::Candidates> KeyboardOwner::forget(const QObject* popup) {
  const auto it = std::find_if(popups_.begin(), popups_.end(),
                               [popup](const OpenPopup& open) { return open.key == popup; });
  if (it == popups_.end()) return std::nullopt;
  Candidates back = std::move(it->back);
  popups_.erase(it);
  return back;
}

void KeyboardOwner::popupClosed(QObject* popup) {
  // At once, so that a key pressed right after lands; a closing handler that
  // opened the next popup or moved the keyboard on purpose, before or after
  // this one, keeps what it did.
  if (const auto back = forget(popup); back && !closing_ && !holdsKeyboard(window_.activeFocusItem())) {
    giveBack(*back);
  }
}

void KeyboardOwner::popupDestroyed(QObject* popup) {
  // Once the popup and the items in it are gone.
  if (auto back = forget(popup)) {
    QMetaObject::invokeMethod(
        this,
        [this, back = std::move(*back)] {
          if (!closing_ && !holdsKeyboard(window_.activeFocusItem())) giveBack(back);
        },
        Qt::QueuedConnection);
  }
}

void KeyboardOwner::pageOpened(QQuickItem* page, QQuickItem* opener) {
  connect(page, &QObject::destroyed, this, [this, back = returnPath(opener, nullptr)] { giveBack(back); });
  // Made inside a shown window, the page never turns visible: its declared
  // first focus is given here.
  const auto* declared = qobject_cast<Navigation*>(qmlAttachedPropertiesObject<Navigation>(page, false));
  QQuickItem* first = declared ? declared->firstFocus() : nullptr;
  (first && first->isVisible() ? first : page)->forceActiveFocus();
}

void KeyboardOwner::pageShown(QQuickItem* page) {
  shownPage_ = page;
  // Once the stack's focus bindings have followed the change.
  QMetaObject::invokeMethod(
      this, [this, page = QPointer<QQuickItem>(page)] { settlePage(page); }, Qt::QueuedConnection);
}

void KeyboardOwner::settlePage(QQuickItem* page) {
  if (closing_ || !page || !page->isVisible() || holdsKeyboard(window_.activeFocusItem())) return;
  page->forceActiveFocus(Qt::OtherFocusReason);
}

bool KeyboardOwner::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  if (event->type() == QEvent::Wheel) keysDrive_ = false;
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  if (event->type() == QEvent::KeyPress) {
    ring_->setPointerDrives(false);
    keysDrive_ = true;
    // Until the key has been delivered: posted now, this runs after it.
    keyDelivering_ = true;
    QMetaObject::invokeMethod(
        this, [this] { keyDelivering_ = false; }, Qt::QueuedConnection);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  QQuickItem* focus = window_.activeFocusItem();
  if (!focus || !focus->isEnabled()) return false;
  // Lists make only the rows near the window: Tab goes on into the others.
  if (event->type() == QEvent::KeyPress && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
      !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    return Navigation::tabAlongRows(focus, forward);
  }
  if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
      (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  // A drop-down opens as a button clicks.
  if (!focus::isButton(*focus) && !isClosedDropDown(*focus)) return false;
  for (QQuickItem* up = focus; up; up = up->parentItem()) {
    const auto* declared = up->findChild<Navigation*>(QString(), Qt::FindDirectChildrenOnly);
    if (declared && declared->takesReturn()) return false;
  }
  // A button clicks on the release of Space; a held key repeats as a button's
  // own Space would. Straight to the button: the window's other filters (a
  // page's key map) have seen the Return and left it to the control.
  QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat());
  QCoreApplication::sendEvent(focus, &space);
  return true;
}

}  // namespace kelv
