#include "shared/focus/keyboard_ring.h"

#include "core/logging/app_logger.h"
#include "shared/focus/item_facts.h"
#include "shared/shared_log.h"

#include <qqml.h>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>
#include <memory>

namespace kelv {

namespace {

const QUrl kRing(QStringLiteral("qrc:/qt/qml/Kelv/shared/focus/FocusRing.qml"));
// Above the control's background, content and indicator.
constexpr qreal kOnTop = 100;
// For a control without a rounded background of its own.
constexpr qreal kPlainRadius = 4;

bool isControl(const QQuickItem* item) { return item && focus::isControl(*item); }

// What is pressed, edited or takes focus: not the panes, pages and popups
// that hold the keyboard for what is in them. A list's rows (delegates, menu
// items) take no focus of their own; the list gives it them.
bool isInteractive(const QQuickItem& control) {
  return control.property("focusPolicy").toInt() != Qt::NoFocus || focus::isPressable(control) ||
         focus::isTextField(control);
}

bool fromMouse(const QQuickItem& control) {
  return control.property("focusReason").toInt() == Qt::MouseFocusReason;
}

// Where the control is drawn: inside its insets (Material buttons inset their
// background from the control's edges).
QRectF drawnArea(const QQuickItem& control) {
  // Not boundingRect(): a text field's is that of its text.
  return QRectF(0, 0, control.width(), control.height())
      .adjusted(control.property("leftInset").toReal(), control.property("topInset").toReal(),
                -control.property("rightInset").toReal(), -control.property("bottomInset").toReal());
}

// The background's corners, when it fills that area (not a slider's groove).
qreal radiusOf(const QQuickItem& control) {
  const auto* background = control.property("background").value<QQuickItem*>();
  const QVariant radius = background ? background->property("radius") : QVariant();
  if (!radius.isValid() || !background->isVisible()) return kPlainRadius;
  const QRectF area = drawnArea(control);
  const QRectF drawn(background->position(), background->size());
  const bool fills =
      std::abs(drawn.width() - area.width()) < 1 && std::abs(drawn.height() - area.height()) < 1;
  return fills ? radius.toReal() : kPlainRadius;
}

}  // namespace

KeyboardRing::KeyboardRing(QQuickWindow& window, QObject* parent) : QObject(parent), window_(window) {
  connect(&window_, &QQuickWindow::activeFocusItemChanged, this, &KeyboardRing::follow);
  // Nothing to ring while the window's items go.
  connect(window_.contentItem(), &QObject::destroyed, this,
          [this] { disconnect(&window_, nullptr, this, nullptr); });
}

void KeyboardRing::setPointerDrives(bool drives) {
  if (drives == pointerDrives_) return;
  pointerDrives_ = drives;
  markPointerFocus();
  refresh();
}

void KeyboardRing::markPointerFocus() {
  // An item that rings itself (Focusable) hides its ring for focus the
  // pointer gave; while the pointer drives, any focus is.
  QQuickItem* focus = window_.activeFocusItem();
  if (focus && focus->metaObject()->indexOfProperty("pointerFocus") >= 0)
    focus->setProperty("pointerFocus", pointerDrives_);
}

void KeyboardRing::follow() {
  QQuickItem* focus = window_.activeFocusItem();
  if (pointerDrives_) markPointerFocus();
  if (focus == control_) return refresh();
  disconnect(reasonChanged_);
  disconnect(listShown_);
  disconnect(entryMoved_);
  remove();
  keysInList_ = false;
  control_ = isControl(focus) ? focus : nullptr;
  if (control_) {
    // A click on the control that already has the keyboard, or the reason
    // arriving after the keyboard did.
    const QMetaObject* type = control_->metaObject();
    const QMetaMethod refreshing = metaObject()->method(metaObject()->indexOfSlot("refresh()"));
    reasonChanged_ = connect(control_, type->property(type->indexOfProperty("focusReason")).notifySignal(),
                             this, refreshing);
    if (auto* list = focus::isDropDown(*control_) ? control_->property("popup").value<QObject*>() : nullptr) {
      const QMetaObject* listType = list->metaObject();
      listShown_ = connect(list, listType->property(listType->indexOfProperty("visible")).notifySignal(),
                           this, refreshing);
      // The keys move the list's highlight, and the ring with it.
      if (auto* entries = list->property("contentItem").value<QQuickItem*>()) {
        const QMetaObject* entriesType = entries->metaObject();
        const int current = entriesType->indexOfProperty("currentItem");
        if (current >= 0)
          entryMoved_ = connect(entries, entriesType->property(current).notifySignal(), this, refreshing);
      }
    }
  }
  refresh();
}

QQuickItem* KeyboardRing::target() const {
  if (!control_ || !control_->hasActiveFocus() || !isInteractive(*control_) || pointerDrives_) return nullptr;
  // Round an open list the ring would show nothing: the keys are on its entry,
  // whatever gave the control the keyboard.
  if (focus::openListOf(*control_)) return focus::openListEntryOf(*control_);
  return !fromMouse(*control_) || keysInList_ ? control_.data() : nullptr;
}

void KeyboardRing::refresh() {
  if (control_ && !pointerDrives_ && focus::openListOf(*control_)) keysInList_ = true;
  QQuickItem* target = this->target();
  if (ring_ && ringed_ != target) remove();
  if (!target || ring_ || making_) return;
  // From the event loop: the keyboard moves while pages and popups are made,
  // and the ring is not made inside their making.
  making_ = true;
  QMetaObject::invokeMethod(this, &KeyboardRing::make, Qt::QueuedConnection);
}

void KeyboardRing::make() {
  making_ = false;
  QQuickItem* target = this->target();
  if (ring_ || !target) return;
  QQmlEngine* engine = qmlEngine(control_);
  if (!engine) return;
  // Made anew each time (the engine keeps it compiled): a component kept
  // would outlive the engine of a window closed before its keyboard's owner.
  QQmlComponent component(engine, kRing);
  std::unique_ptr<QObject> made(
      component.createWithInitialProperties({{QStringLiteral("radius"), radiusOf(*target)}}));
  auto* ring = qobject_cast<QQuickItem*>(made.get());
  if (!ring) {
    AppLogger::instance().warning(lcShared(),
                                  QStringLiteral("focus ring failed to load: ") + component.errorString());
    return;
  }
  // It goes with what it rings.
  ring->setParent(target);
  (void)made.release();
  ring->setParentItem(target);
  ring->setZ(kOnTop);
  ring_ = ring;
  ringed_ = target;
  connect(target, &QQuickItem::widthChanged, ring, [this] { place(); });
  connect(target, &QQuickItem::heightChanged, ring, [this] { place(); });
  place();
}

void KeyboardRing::place() {
  if (!ring_ || !ringed_) return;
  const QRectF area = drawnArea(*ringed_);
  ring_->setPosition(area.topLeft());
  ring_->setSize(area.size());
}

void KeyboardRing::remove() {
  if (!ring_) return;
  QQuickItem* ring = ring_;
  ring_ = nullptr;
  ringed_ = nullptr;
  ring->setVisible(false);
  ring->setParentItem(nullptr);
  ring->deleteLater();
}

}  // namespace kelv
