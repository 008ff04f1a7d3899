/*
 * Scales and centres a picture in its box: contain uses the smaller axis scale, cover the larger,
 * none the natural size.
 */
#include "features/player/domain/video_fit.h"

#include <algorithm>

namespace kelv {

QRectF fittedVideoRect(VideoFit fit, QSizeF content, QSizeF box) {
  if (content.width() <= 0 || content.height() <= 0 || box.isEmpty()) return QRectF(QPointF(0, 0), box);
  QSizeF size = content;
  if (fit != VideoFit::none) {
    const double sx = box.width() / content.width();
    const double sy = box.height() / content.height();
    const double scale = fit == VideoFit::contain ? std::min(sx, sy) : std::max(sx, sy);
    // For 1920x1080 in 960x960, contain scales by 0.5 to 960x540, placed at y 210.
    size = content * scale;
  }
  return QRectF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2, size.width(),
                size.height());
}

}  // namespace kelv
