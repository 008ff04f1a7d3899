#pragma once

#include <QQuickPaintedItem>
#include <QString>

namespace kelv {

// Draws the current subtitle text in one fixed look: white on a translucent
// black band, centred at the bottom, scaled down in boxes smaller than
// 1920x1080.
class SubtitleOverlay : public QQuickPaintedItem {
  Q_OBJECT

 public:
  explicit SubtitleOverlay(QQuickItem* parent = nullptr);

  void setText(const QString& text);
  [[nodiscard]] const QString& text() const noexcept { return text_; }
  void paint(QPainter* painter) override;

  // sqrt of the box's area over 1920x1080, limited to 0..1.
  [[nodiscard]] static double textScaleFor(QSizeF box);

 private:
  QString text_;
};

}  // namespace kelv
