#pragma once

class QObject;
class QQuickItem;

namespace kelv::focus {

// What the rows and grids rule does to a view's rows, for Tab too.

// A control in `row` that had the keyboard before (a channel's heart, reached
// by Tab) keeps no claim on it: the row is entered on itself, so Return acts
// on the row.
void forgetInside(QQuickItem* row);

// The row the keys move a list to is entered on itself.
void forgetInsideRow(QObject& view, int index);

// Tab runs through the items in the order they were made in: a list's rows
// made out of their order (a row moved, as a pinned channel, or scrolled in
// above the others) are put back in the list's order.
void keepRowsInTabOrder(QQuickItem& view);

}  // namespace kelv::focus
