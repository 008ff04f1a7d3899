#include "shared/focus/reveal.h"

#include "shared/focus/item_facts.h"
#include "shared/focus/navigation.h"

#include <QQuickItem>

#include <algorithm>
#include <vector>

namespace kelv::focus {

namespace {

// Along one axis.
void scrollToShow(QQuickItem& flickable, bool across, qreal start, qreal end) {
  const auto read = [&flickable](const char* name) { return flickable.property(name).toReal(); };
  const qreal size = across ? flickable.width() : flickable.height();
  const qreal first = across ? read("originX") - read("leftMargin") : read("originY") - read("topMargin");
  const qreal last = across ? read("originX") + read("contentWidth") + read("rightMargin") - size
                            : read("originY") + read("contentHeight") + read("bottomMargin") - size;
  if (last <= first) return;
  if (end - first <= size) start = first;
  const char* name = across ? "contentX" : "contentY";
  const qreal now = read(name);
  qreal wanted = now;
  if (end > now + size) wanted = end - size;
  if (start < wanted) wanted = start;
  wanted = std::clamp(wanted, first, last);
  if (wanted != now) flickable.setProperty(name, wanted);
}

}  // namespace

void scrollToShow(QQuickItem& flickable, const QRectF& area) {
  scrollToShow(flickable, false, area.top(), area.bottom());
  scrollToShow(flickable, true, area.left(), area.right());
}

}  // namespace kelv::focus

namespace kelv {

void Navigation::revealInRows(QQuickItem* focus) {
  // Only where rows run through a page's controls: a list scrolls to its own current row.
  for (QQuickItem* up = focus ? focus->parentItem() : nullptr; up; up = up->parentItem()) {
    const auto* declared = focus::declaredOn(*up);
    if (declared && declared->rows_ && !focus::isView(*up)) {
      reveal(focus);
      return;
    }
  }
}

void Navigation::reveal(QQuickItem* item, qreal room) {
  if (!item) return;
  // Layouts place their items as the next frame is made: an item that took
  // the keyboard as it was made stands where it will be drawn only then.
  std::vector<QQuickItem*> around;
  for (QQuickItem* up = item; up; up = up->parentItem()) around.push_back(up);
  for (auto outer = around.rbegin(); outer != around.rend(); ++outer) (*outer)->ensurePolished();
  // With the rest of the nearest row that holds it (a poster's title under
  // it), where that row fits.
  QQuickItem* row = nullptr;
  for (QQuickItem* up = item->parentItem(); up && !row; up = up->parentItem()) {
    if (focus::isView(*up)) row = focus::rowHolding(*up, item);
  }
  for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
    if (!focus::isFlickable(*up)) continue;
    auto* content = up->property("contentItem").value<QQuickItem*>();
    auto* current = focus::isView(*up) ? up->property("currentItem").value<QQuickItem*>() : nullptr;
    if (!content || (focus::holds(current, item) && !focus::declaresGrid(*up))) continue;
    QRectF shown = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()))
                       .adjusted(-room, -room, room, room);
    if (row && row != item) {
      const QRectF whole =
          row->mapRectToItem(content, QRectF(0, 0, row->width(), row->height())).united(shown);
      if (whole.height() <= up->height()) {
        shown.setTop(whole.top());
        shown.setBottom(whole.bottom());
      }
      if (whole.width() <= up->width()) {
        shown.setLeft(whole.left());
        shown.setRight(whole.right());
      }
    }
    focus::scrollToShow(*up, shown);
  }
}

void Navigation::bringIntoView(QQuickItem* row) { reveal(row, kRingRoom); }

}  // namespace kelv
