#pragma once

class QObject;
class QQuickItem;

namespace kelv::focus {

// What the keyboard's rules read off Qt Quick items, for Navigation and
// Aligned alike.

// The item is laid out right to left (its LayoutMirroring).
[[nodiscard]] bool layoutMirrored(const QQuickItem& item);

// Shown, enabled and taking room: somewhere the keyboard can land.
[[nodiscard]] bool isShown(const QQuickItem& item);

// The row of `view` that holds `item`: the delegate it is in, not the
// view's header or footer; null when none.
[[nodiscard]] QQuickItem* rowHolding(const QQuickItem& view, QQuickItem* item);

// The index of `row`, a delegate of `view`; -1 when the view has none there.
[[nodiscard]] int rowIndex(QQuickItem& view, const QQuickItem& row);

// A drop-down's list (its popup) while it is open over it; null otherwise.
[[nodiscard]] QObject* openListOf(const QQuickItem& control);

// The entry of that open list the keys are on (its highlighted row); null
// while the list is closed or nothing in it is highlighted.
[[nodiscard]] QQuickItem* openListEntryOf(const QQuickItem& control);

}  // namespace kelv::focus
