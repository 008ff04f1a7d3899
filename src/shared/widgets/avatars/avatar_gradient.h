#pragma once

#include <QtQml/qqmlregistration.h>
#include <QQuickPaintedItem>

#include <cstdint>

namespace kelv {

// The background of a profile avatar: a rounded square (corner radius 0.28 ×
// the shorter side) filled with its style's diagonal gradient. Qt Quick's
// Rectangle only draws vertical or horizontal gradients.
class AvatarGradient : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // A QML number: any integer value a profile may hold.
  Q_PROPERTY(double avatarIndex READ avatarIndexNumber WRITE setAvatarIndexNumber NOTIFY avatarIndexChanged)
  Q_PROPERTY(int styleNumber READ styleNumber NOTIFY avatarIndexChanged)
  Q_PROPERTY(QString icon READ icon NOTIFY avatarIndexChanged)

 public:
  explicit AvatarGradient(QQuickItem* parent = nullptr);

  [[nodiscard]] qint64 avatarIndex() const noexcept { return avatarIndex_; }
  void setAvatarIndex(qint64 index);
  [[nodiscard]] double avatarIndexNumber() const noexcept { return static_cast<double>(avatarIndex_); }
  void setAvatarIndexNumber(double index);
  [[nodiscard]] int styleNumber() const;
  [[nodiscard]] QString icon() const;

  void paint(QPainter* painter) override;

 signals:
  void avatarIndexChanged();

 private:
  qint64 avatarIndex_ = 0;
};

}  // namespace kelv
