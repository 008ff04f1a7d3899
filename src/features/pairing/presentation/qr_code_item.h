#pragma once

#include <QtQml/qqmlregistration.h>
#include <QQuickPaintedItem>
#include <QString>

#include <vector>

namespace kelv {

// Draws `text` as a QR code (medium error correction), dark modules on
// transparent, at the largest whole number of pixels per module that fits,
// so a camera or a screenshot reads it cleanly.
class QrCodeItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(int modules READ modules NOTIFY textChanged)

 public:
  explicit QrCodeItem(QQuickItem* parent = nullptr);

  [[nodiscard]] const QString& text() const noexcept { return text_; }
  void setText(const QString& text);
  // Modules per side; 0 when there is nothing to draw.
  [[nodiscard]] int modules() const noexcept { return width_; }

  void paint(QPainter* painter) override;

 signals:
  void textChanged();

 private:
  QString text_;
  int width_ = 0;
  std::vector<bool> dark_;
};

}  // namespace kelv
