/*
 * Converts the shared slot layout into a list of QML-readable rectangles computed on a fixed 28 ×
 * 18 box.
 */
#include "features/multiscreen/presentation/multi_screen_geometry.h"

#include "features/multiscreen/domain/multi_screen_layout.h"

namespace kelv {

QVariantList MultiScreenGeometry::layoutGlyph(int count) {
  QVariantList rects;
  for (const QRectF& rect : MultiScreenLayout::slotRects(count, QSizeF(28, 18))) rects.push_back(rect);
  return rects;
}

}  // namespace kelv
