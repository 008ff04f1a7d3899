#include "shared/widgets/popup_focus_return.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <vector>

namespace kelv {

namespace {

// Every live instance, on the UI thread only: a popup opened from another
// popup asks the first one where its keyboard came from.
std::vector<PopupFocusReturn*>& instances() {
  static std::vector<PopupFocusReturn*> all;
  return all;
}

// The visual root of the popup that `item` is shown in, or nullptr for an
// item of a page.
QQuickItem* enclosingPopupItem(QQuickItem* item) {
  for (QQuickItem* up = item; up; up = up->parentItem()) {
    if (up->inherits("QQuickPopupItem")) return up;
  }
  return nullptr;
}

bool isOverlay(const QQuickItem* item) { return item && item->inherits("QQuickOverlay"); }

// Focus on a shown item of a page or of an open popup; not the window's root
// or overlay, nor an item that has gone out of sight with its page or popup.
bool holdsKeyboard(const QQuickWindow& window, QQuickItem* item) {
  return item && item != window.contentItem() && !isOverlay(item) && item->isVisible();
}

}  // namespace

PopupFocusReturn::PopupFocusReturn(QObject* parent) : QObject(parent) { instances().push_back(this); }

PopupFocusReturn::~PopupFocusReturn() { std::erase(instances(), this); }

void PopupFocusReturn::setPopup(QObject* popup) {
  if (popup_ == popup) return;
  if (popup_) disconnect(popup_, nullptr, this, nullptr);
  popup_ = popup;
  if (popup_) {
    // The popup types are not public API: their signals by name.
    connect(popup_, SIGNAL(aboutToShow()), this, SLOT(onAboutToShow()));
    connect(popup_, SIGNAL(closed()), this, SLOT(onClosed()));
  }
  emit popupChanged();
}

QQuickItem* PopupFocusReturn::popupItem() const {
  auto* content = popup_ ? popup_->property("contentItem").value<QQuickItem*>() : nullptr;
  return content ? content->parentItem() : nullptr;
}

QQuickItem* PopupFocusReturn::returnTargetOf(QQuickItem* popupItem) {
  const auto& all = instances();
  const auto it = std::find_if(all.begin(), all.end(), [popupItem](const PopupFocusReturn* each) {
    return popupItem && each->popupItem() == popupItem;
  });
  return it == all.end() ? nullptr : (*it)->target_.data();
}

void PopupFocusReturn::onAboutToShow() {
  QQuickItem* own = popupItem();
  QQuickWindow* window = own ? own->window() : nullptr;
  QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
  if (QQuickItem* opener = enclosingPopupItem(focused); opener && opener != own) {
    focused = returnTargetOf(opener);
  }
  target_ = window && holdsKeyboard(*window, focused) ? focused : nullptr;
  window_ = window;
  // The scopes around it take the keyboard should the popup's action remove
  // the item itself (a deleted row's menu button).
  scopes_.clear();
  for (QQuickItem* up = target_ ? target_->parentItem() : nullptr; up && up != window->contentItem();
       up = up->parentItem()) {
    if (up->flags().testFlag(QQuickItem::ItemIsFocusScope)) scopes_.emplace_back(up);
  }
}

void PopupFocusReturn::onClosed() {
  if (!window_) return;
  std::vector<QPointer<QQuickItem>> candidates{target_};
  candidates.insert(candidates.end(), scopes_.begin(), scopes_.end());
  candidates.emplace_back(popup_ ? popup_->property("parent").value<QQuickItem*>() : nullptr);
  // After the popup's own closing steps and its QML handlers, which may
  // have opened the next popup or moved the focus on purpose; posted to the
  // window, as a popup made for one showing is destroyed when it closes.
  QMetaObject::invokeMethod(
      window_, [window = window_, candidates = std::move(candidates)] { restore(*window, candidates); },
      Qt::QueuedConnection);
}

void PopupFocusReturn::restore(QQuickWindow& window, const std::vector<QPointer<QQuickItem>>& candidates) {
  if (holdsKeyboard(window, window.activeFocusItem())) return;
  for (QQuickItem* candidate : candidates) {
    if (candidate && candidate->window() == &window && holdsKeyboard(window, candidate)) {
      candidate->forceActiveFocus(Qt::PopupFocusReason);
      return;
    }
  }
}

}  // namespace kelv
