#include "features/player/presentation/player_page_input.h"

#include "shared/focus/keyboard_owner.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace kelv {

namespace {

// The item drawn topmost at `at` (scene coordinates) inside `root` that
// takes a click, if any: what a press there would reach.
QQuickItem* clickableAt(QQuickItem& root, QPointF at) {
  QList<QQuickItem*> children = root.childItems();
  std::stable_sort(children.begin(), children.end(),
                   [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
  for (auto child = children.crbegin(); child != children.crend(); ++child) {
    if (!(*child)->isVisible() || !(*child)->isEnabled()) continue;
    const bool inside = (*child)->contains((*child)->mapFromScene(at));
    if ((*child)->clip() && !inside) continue;
    if (QQuickItem* deeper = clickableAt(**child, at)) return deeper;
    if (inside && ((*child)->acceptedMouseButtons() & Qt::LeftButton)) return *child;
  }
  return nullptr;
}

}  // namespace

PlayerPageInput::PlayerPageInput(Handlers handlers, QObject* parent)
    : QObject(parent), handlers_(std::move(handlers)) {}

PlayerPageInput::~PlayerPageInput() {
  if (window_) window_->removeEventFilter(this);
}

bool PlayerPageInput::setPage(QQuickItem* page) {
  if (page_ == page) return false;
  if (page_) disconnect(page_.data(), nullptr, this, nullptr);
  page_ = page;
  if (page_) {
    connect(page_, &QQuickItem::windowChanged, this, &PlayerPageInput::attachWindow);
    attachWindow(page_->window());
  }
  return true;
}

bool PlayerPageInput::setControls(QQuickItem* controls) {
  if (controls_ == controls) return false;
  controls_ = controls;
  return true;
}

void PlayerPageInput::attachWindow(QQuickWindow* window) {
  if (window_ == window) return;
  if (window_) {
    window_->removeEventFilter(this);
    disconnect(window_.data(), nullptr, this, nullptr);
  }
  window_ = window;
  if (!window_) return;
  window_->installEventFilter(this);
  connect(
      window_, &QQuickWindow::frameSwapped, this, [this] { handlers_.firstFrame(); },
      static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

bool PlayerPageInput::keyboardOutsidePage(QQuickItem* focused) const {
  const KeyboardOwner& keyboard = KeyboardOwner::of(*window_);
  for (QQuickItem* up = focused; up; up = up->parentItem()) {
    if (up == page_) return false;
    // Menus, dialogs and sheets live outside the page: an open one's keys
    // are its own.
    if (keyboard.isOpenPopup(up)) return true;
  }
  return false;
}

bool PlayerPageInput::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || !page_ || !page_->isVisible()) return false;
  switch (event->type()) {
    case QEvent::MouseMove: {
      // A window reporting the same place again is no movement.
      const QPointF at = static_cast<QMouseEvent*>(event)->scenePosition();
      if (at != lastPointer_) handlers_.pointerMoved();
      lastPointer_ = at;
      return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // A hidden control takes no click: the click shows the controls, and
      // the next one acts on what it aims at.
      const QPointF at = static_cast<QMouseEvent*>(event)->scenePosition();
      if (controls_ && handlers_.controlsHidden() && clickableAt(*controls_, at)) {
        handlers_.pointerMoved();
        return true;
      }
      // A click that only closes a menu or sheet is not a move into the controls.
      if (event->type() == QEvent::MouseButtonPress && !keyboardOutsidePage(window_->activeFocusItem()))
        handlers_.clicked();
      return false;
    }
    case QEvent::KeyPress:
      break;
    default:
      return false;
  }
  QQuickItem* focused = window_->activeFocusItem();
  if (keyboardOutsidePage(focused)) return false;
  // The keyboard fell out of the page (onto the window's root, or into a
  // closed popup): the page on screen takes it back.
  if (!focused || (focused != page_ && !page_->isAncestorOf(focused))) page_->forceActiveFocus();
  return handlers_.key(*static_cast<QKeyEvent*>(event));
}

}  // namespace kelv
