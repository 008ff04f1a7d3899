/*
 * Paints a profile avatar's background as a rounded square with a top-left to bottom-right
 * gradient in the colours of the style the index picks. Any change of size or index schedules a
 * repaint through update(). styleNumber and icon look up the same style again on each call.
 */
#include "shared/widgets/avatars/avatar_gradient.h"

#include "shared/widgets/avatars/avatar_style.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kelv {

AvatarGradient::AvatarGradient(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
  connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void AvatarGradient::setAvatarIndex(qint64 index) {
  if (index == avatarIndex_) return;
  avatarIndex_ = index;
  emit avatarIndexChanged();
  update();
}

void AvatarGradient::setAvatarIndexNumber(double index) {
  // Beyond ±2^53 a QML number is no exact integer anyway; out of range or NaN
  // falls back to the first style.
  if (!std::isfinite(index) || std::abs(index) > 9.0e15) index = 0;
  // The cast truncates toward zero, so 2.7 becomes 2 and -2.7 becomes -2.
  setAvatarIndex(static_cast<qint64>(index));
}

int AvatarGradient::styleNumber() const { return avatarStyle(avatarIndex_).number; }

QString AvatarGradient::icon() const { return avatarStyle(avatarIndex_).icon; }

void AvatarGradient::paint(QPainter* painter) {
  const AvatarStyle style = avatarStyle(avatarIndex_);
  const QRectF box(0, 0, width(), height());
  QLinearGradient gradient(box.topLeft(), box.bottomRight());
  gradient.setColorAt(0, style.from);
  gradient.setColorAt(1, style.to);
  // A 100 by 60 item gets corners of radius 16.8.
  const qreal radius = 0.28 * std::min(box.width(), box.height());
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(gradient);
  painter->drawRoundedRect(box, radius, radius);
}

}  // namespace kelv
