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
  if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
  const auto read = [this](const char* name) { return area_->property(name).toReal(); };
  const double by = area_->height() / 3;
  const auto next =
      stepped(read("contentY"), key == Qt::Key_Down ? by : -by, read("originY") - read("topMargin"),
              read("originY") + read("contentHeight") + read("bottomMargin") - area_->height());
  if (!next) return false;
  area_->setProperty("contentY", *next);
  return true;
}

}  // namespace kelv
