#include "shared/focus/scrolling.h"

#include <QKeyEvent>
#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace kelv {

Scrolling::Scrolling(QObject* parent) : QObject(parent) {
  // Once the item is made, ahead of its other declarations (the last filter
  // installed sees a key first): a link takes the key only at the area's end.
  QMetaObject::invokeMethod(
      this, [this] { this->parent()->installEventFilter(this); }, Qt::QueuedConnection);
}

Scrolling* Scrolling::qmlAttachedProperties(QObject* object) { return new Scrolling(object); }

void Scrolling::setArea(QQuickItem* area) {
  if (area_ == area) return;
  area_ = area;
  emit declared();
}

std::optional<double> Scrolling::stepped(double position, double by, double first, double last) noexcept {
  const double wanted = std::clamp(position + by, first, std::max(first, last));
  if (std::abs(wanted - position) < 0.5) return std::nullopt;
  return wanted;
}

bool Scrolling::eventFilter(QObject* watched, QEvent* event) {
  if (watched != parent() || event->type() != QEvent::KeyPress || !area_ || !area_->isVisible()) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool page = key == Qt::Key_PageUp || key == Qt::Key_PageDown;
  if (key != Qt::Key_Up && key != Qt::Key_Down && !page) return false;
  const auto read = [this](const char* name) { return area_->property(name).toReal(); };
  // A page keeps a strip of the last one in view, to read on from.
  const double by = page ? area_->height() * 0.9 : area_->height() / 3;
  const bool down = key == Qt::Key_Down || key == Qt::Key_PageDown;
  const auto next = stepped(read("contentY"), down ? by : -by, read("originY") - read("topMargin"),
                            read("originY") + read("contentHeight") + read("bottomMargin") - area_->height());
  if (!next) return false;
  area_->setProperty("contentY", *next);
  return true;
}

}  // namespace kelv
