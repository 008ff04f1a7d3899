#include "shared/focus/aligned.h"

#include "shared/focus/focus_rules.h"
#include "shared/focus/item_facts.h"

#include <qqml.h>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace kelv {

namespace focus {

std::optional<int> spanAt(double place, const std::vector<Span>& spans) noexcept {
  std::optional<int> nearest;
  double nearestDistance = 0;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span& span = spans[i];
    if (place >= span.start && place < span.end) return static_cast<int>(i);
    const double distance = place < span.start ? span.start - place : place - span.end;
    if (!nearest || distance < nearestDistance) {
      nearest = static_cast<int>(i);
      nearestDistance = distance;
    }
  }
  return nearest;
}

}  // namespace focus

namespace {

Aligned* declaredOn(QObject* object) {
  return qobject_cast<Aligned*>(qmlAttachedPropertiesObject<Aligned>(object, false));
}

}  // namespace

Aligned::Aligned(QObject* parent) : QObject(parent) {
  if (QQuickItem* own = item()) {
    connect(own, &QQuickItem::activeFocusChanged, this, [this] {
      if (item()->hasActiveFocus()) landed();
    });
  }
}

Aligned* Aligned::qmlAttachedProperties(QObject* object) { return new Aligned(object); }

QQuickItem* Aligned::item() const { return qobject_cast<QQuickItem*>(parent()); }

void Aligned::setPlace(qreal place) {
  // Set again to the same value, it still puts the keyboard's place back.
  const bool putBack = !qIsNaN(place_);
  place_ = place;
  emit declared();
  QQuickItem* own = item();
  // Put back while the keyboard is elsewhere ("Now") and left the list on
  // the measure: coming back, it lands at the place in the current row, not
  // where it left it.
  auto* row =
      putBack && own && !own->hasActiveFocus() ? own->property("currentItem").value<QQuickItem*>() : nullptr;
  const std::vector<Placed> placed = row ? placedIn(*row) : std::vector<Placed>{};
  const bool onMeasure =
      std::any_of(placed.begin(), placed.end(), [](const Placed& each) { return each.item->hasFocus(); });
  if (QQuickItem* target = onMeasure ? atPlace(placed) : nullptr) target->setFocus(true);
  auto* content = own ? own->property("contentItem").value<QQuickItem*>() : nullptr;
  // On the list's content: keys from its rows reach it before the list's own
  // declarations, which take them on where the rows do not move.
  if (content && !filtering_) {
    filtering_ = true;
    content->installEventFilter(this);
  }
}

void Aligned::setFrom(qreal from) {
  const bool first = qIsNaN(from_);
  if (from_ == from) return;
  from_ = from;
  emit declared();
  if (first) QMetaObject::invokeMethod(this, &Aligned::arrived, Qt::QueuedConnection);
}

void Aligned::setUntil(qreal until) {
  if (until_ == until) return;
  until_ = until;
  emit declared();
}

Aligned* Aligned::list() const {
  for (QQuickItem* up = item() ? item()->parentItem() : nullptr; up; up = up->parentItem()) {
    Aligned* declared = declaredOn(up);
    if (declared && declared->filtering_) return declared;
  }
  return nullptr;
}

void Aligned::landed() {
  Aligned* rows = qIsNaN(from_) ? nullptr : list();
  if (!rows || rows->moving_) return;
  rows->place_ = from_;
  rows->passed_ = nullptr;
}

void Aligned::arrived() {
  // Items that arrive in a row the keyboard passed on its way along the
  // measure (its programmes loaded after it was made) take the keyboard.
  Aligned* rows = list();
  QQuickItem* passed = rows ? rows->passed_.data() : nullptr;
  QQuickWindow* shown = passed ? passed->window() : nullptr;
  if (!shown || shown->activeFocusItem() != passed) return;
  QQuickItem* row = rows->rowHolding(passed);
  if (row && row == rows->rowHolding(item())) rows->land(row, true);
}

bool Aligned::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  QQuickItem* own = item();
  QQuickWindow* shown = own ? own->window() : nullptr;
  QQuickItem* focus = shown ? shown->activeFocusItem() : nullptr;
  if (!focus || watched != own->property("contentItem").value<QQuickItem*>()) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool sideways = key == Qt::Key_Left || key == Qt::Key_Right;
  const focus::Step step = focus::stepOf(key, sideways && focus::layoutMirrored(*own));
  QQuickItem* row = rowHolding(focus);
  if (step == focus::Step::none || !row) return false;
  // A click or Tab into another row: the keys go on from there.
  if (row != own->property("currentItem").value<QQuickItem*>()) {
    const int index = focus::rowIndex(*own, *row);
    if (index < 0) return false;
    own->setProperty("currentIndex", index);
  }
  switch (step) {
    case focus::Step::up:
      return moveRows(-1, row, focus);
    case focus::Step::down:
      return moveRows(1, row, focus);
    case focus::Step::back:
      return moveAlong(false, row, focus);
    case focus::Step::forward:
      return moveAlong(true, row, focus);
    case focus::Step::none:
      break;
  }
  return false;
}

bool Aligned::moveRows(int delta, QQuickItem* row, QQuickItem* focus) {
  QQuickItem* own = item();
  const std::vector<Placed> placed = placedIn(*row);
  const bool onMeasure = focus == passed_ || holding(placed, focus) != placed.end();
  const int next = own->property("currentIndex").toInt() + delta;
  if (next < 0 || next >= own->property("count").toInt()) return false;
  // The row made current gives the keyboard to what had it in the row
  // before: no landing of the keyboard's own.
  moving_ = true;
  own->setProperty("currentIndex", next);
  moving_ = false;
  auto* entered = own->property("currentItem").value<QQuickItem*>();
  if (!entered) return false;
  land(entered, onMeasure);
  return true;
}

bool Aligned::moveAlong(bool forward, QQuickItem* row, QQuickItem* focus) {
  const std::vector<Placed> placed = placedIn(*row);
  const auto on = holding(placed, focus);
  QQuickItem* target = nullptr;
  if (on != placed.end()) {
    if (forward && on + 1 != placed.end()) target = (on + 1)->item;
    if (!forward) target = on != placed.begin() ? (on - 1)->item : firstControl(*row);
  } else if (forward) {
    target = atPlace(placed);
  } else if (focus == row) {
    // The row itself, its item gone (scrolled off by the wheel): its first control.
    target = firstControl(*row);
  }
  // Past the last item the measure runs on (later items come as they load):
  // the key stops at the row's end, never out of the rows sideways, where
  // the page's own direction leads elsewhere (to the sidebar in Arabic).
  if (!target) return forward;
  passed_ = nullptr;
  target->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void Aligned::land(QQuickItem* row, bool onMeasure) {
  const std::vector<Placed> placed = placedIn(*row);
  passed_ = nullptr;
  QQuickItem* target = onMeasure ? atPlace(placed) : nullptr;
  if (!target) {
    target = firstControl(*row);
    if (onMeasure) passed_ = target;
  }
  moving_ = true;
  (target ? target : row)->forceActiveFocus(Qt::OtherFocusReason);
  moving_ = false;
}

std::vector<Aligned::Placed>::const_iterator Aligned::holding(const std::vector<Placed>& placed,
                                                              const QQuickItem* focus) {
  return std::find_if(placed.begin(), placed.end(), [focus](const Placed& each) {
    return each.item == focus || each.item->isAncestorOf(focus);
  });
}

QQuickItem* Aligned::atPlace(const std::vector<Placed>& placed) const {
  std::vector<focus::Span> spans;
  spans.reserve(placed.size());
  for (const Placed& each : placed) spans.push_back(each.span);
  const auto at = focus::spanAt(place_, spans);
  return at ? placed[static_cast<std::size_t>(*at)].item : nullptr;
}

QQuickItem* Aligned::rowHolding(QQuickItem* focus) const { return focus::rowHolding(*item(), focus); }

std::vector<Aligned::Placed> Aligned::placedIn(QQuickItem& row) {
  std::vector<Placed> placed;
  QList<QQuickItem*> pending = row.childItems();
  while (!pending.isEmpty()) {
    QQuickItem* next = pending.takeFirst();
    if (!next->isVisible()) continue;
    const Aligned* declared = declaredOn(next);
    if (declared && !qIsNaN(declared->from_)) {
      if (focus::isShown(*next)) placed.push_back({next, {declared->from_, declared->until_}});
      continue;
    }
    pending.append(next->childItems());
  }
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.span.start != b.span.start ? a.span.start < b.span.start : a.span.end < b.span.end;
  });
  return placed;
}

QQuickItem* Aligned::firstControl(QQuickItem& row) {
  QList<QQuickItem*> pending = row.childItems();
  while (!pending.isEmpty()) {
    QQuickItem* next = pending.takeFirst();
    const Aligned* declared = declaredOn(next);
    if (!next->isVisible() || (declared && !qIsNaN(declared->from_))) continue;
    if (next->activeFocusOnTab() && focus::isShown(*next)) return next;
    pending = next->childItems() + pending;
  }
  return nullptr;
}

}  // namespace kelv
