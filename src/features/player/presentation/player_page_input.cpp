#include "features/player/presentation/player_page_input.h"

#include "shared/focus/keyboard_owner.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace kelv {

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
      // A click that only closes a menu or sheet is not a move into the controls.
      if (!keyboardOutsidePage(window_->activeFocusItem())) handlers_.clicked();
      return false;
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
