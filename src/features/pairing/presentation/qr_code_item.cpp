/*
 * Encodes the text into a grid of QR modules once, when the text changes, and paints that grid on
 * each paint. An empty text or a failed encode leaves zero modules, so paint draws nothing.
 */
#include "features/pairing/presentation/qr_code_item.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace kelv {

QrCodeItem::QrCodeItem(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(false); }

void QrCodeItem::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  width_ = 0;
  dark_.clear();
  const QByteArray utf8 = text.toUtf8();
  if (!utf8.isEmpty()) {
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (code) {
      width_ = code->width;
      dark_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(width_));
      // Bit 0 of each byte is the module's colour.
      for (std::size_t i = 0; i < dark_.size(); ++i) dark_[i] = (code->data[i] & 1) != 0;
    }
  }
  emit textChanged();
  update();
}

void QrCodeItem::paint(QPainter* painter) {
  if (width_ == 0) return;
  const int side = static_cast<int>(std::min(width(), height()));
  // Example: a 300 by 200 item with 25 modules gives side 200, module 8, drawn 200, left 50 and
  // top 0. The max keeps modules one pixel wide when the item is smaller than the grid.
  const int module = std::max(1, side / width_);
  const int drawn = module * width_;
  const int left = (static_cast<int>(width()) - drawn) / 2;
  const int top = (static_cast<int>(height()) - drawn) / 2;
  for (int y = 0; y < width_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (dark_[static_cast<std::size_t>(y * width_ + x)])
        painter->fillRect(left + x * module, top + y * module, module, module, Qt::black);
    }
  }
}

}  // namespace kelv
