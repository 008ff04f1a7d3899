#pragma once

#include <QQuickWindow>

#include <gtest/gtest.h>

namespace kelv::test {

// The item that has the window's keyboard (or, in its open drop-down list,
// the entry the keys are on) shows where it is: the focus ring
// (FocusRing.qml) on it, faded in, around what is drawn of it, and drawn in
// the window in the ring's colour on every side in the window, with no frame
// of the item's own beside it. A Focusable tile and a control alike; an item
// that is no control and has no ring passes by a frame it draws round itself
// in that colour (a multi-screen tile). Waits for the ring to fade in.
[[nodiscard]] ::testing::AssertionResult focusRingDrawn(QQuickWindow& window);

// `name` is the item with the window's keyboard, or the Focusable it is in
// (a tile's inner content), and its ring is drawn.
[[nodiscard]] ::testing::AssertionResult keyboardOnDrawn(QQuickWindow& window, const QString& name);

// The ring of the item with the window's keyboard, and its halo round it,
// lie whole inside the window: none of it is cut at the window's edge.
[[nodiscard]] ::testing::AssertionResult ringWholeInWindow(QQuickWindow& window);

}  // namespace kelv::test
