#pragma once

class QQuickItem;
class QRectF;

namespace kelv::focus {

// Scrolls `flickable` the least that shows `area` of its content, both ways
// (its start, when that is longer than the view); not along an axis it does
// not scroll. What fits in the view with all before it is shown from the
// content's start: the keys that reach a page's first row show its title too.
void scrollToShow(QQuickItem& flickable, const QRectF& area);

}  // namespace kelv::focus
