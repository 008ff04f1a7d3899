#pragma once

class QObject;
class QQuickItem;

namespace kelv {
class Navigation;
}

namespace kelv::focus {

// What the keyboard's rules read off Qt Quick items and their declarations,
// for Navigation, Aligned and the ring alike.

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

// What `item` declares itself; null when nothing.
[[nodiscard]] Navigation* declaredOn(const QObject& item);

// The types below are known by their QML names (ListView, GridView,
// Flickable, the control templates): their C++ classes are private in Qt.

// A list view (ListView, GridView).
[[nodiscard]] bool isView(const QObject& object);

// Row `index` of `view`; null while the view has not made it.
[[nodiscard]] QQuickItem* rowAt(QObject& view, int index);

// A row not made yet is taken to take room: it is made as the list scrolls to it.
[[nodiscard]] bool takesRoom(QObject& view, int index);

// A view the keys move over row by row; not one that only lays out the
// controls of a container (a dialog's button box, a tab bar).
[[nodiscard]] bool isList(const QQuickItem& item);

// The list `item` is a row of, inside `root`; null when none.
[[nodiscard]] QQuickItem* listAround(QQuickItem* item, const QQuickItem* root);

// The row `item` is in, inside `root`, that the rows around take as one
// step: a list, or what declares Left and Right along it; null when none.
[[nodiscard]] QQuickItem* rowAround(QQuickItem* item, const QQuickItem* root);

// A Flickable: what a ScrollView scrolls, a list too.
[[nodiscard]] bool isFlickable(const QObject& object);

// `inner` is `outer` or inside it.
[[nodiscard]] bool holds(const QQuickItem* outer, const QQuickItem* inner);

[[nodiscard]] bool declaresGrid(const QQuickItem& item);

// A view whose current row the arrows move: a grid, or a list of rows or across.
[[nodiscard]] bool declaresMovingView(const QQuickItem& item);

// Every button, check box, switch, item delegate and menu item.
[[nodiscard]] bool isButton(const QObject& object);

// A drop-down (ComboBox).
[[nodiscard]] bool isDropDown(const QObject& object);

// A menu, and an entry of a menu that can be chosen (not a separator).
[[nodiscard]] bool isMenu(const QObject& object);
[[nodiscard]] bool isMenuEntry(const QObject& object);

// A GridView: its rows are of cells.
[[nodiscard]] bool isGridView(const QObject& object);

// A control of Qt Quick Controls, or a text field or area (those are text
// items, not controls, though they take the keyboard as one).
[[nodiscard]] bool isControl(const QObject& object);
[[nodiscard]] bool isTextField(const QObject& object);

// A control the pointer presses: a button, a drop-down, a slider, a dial, a
// scroll bar; one that takes no focus of its own too.
[[nodiscard]] bool isPressable(const QObject& object);

}  // namespace kelv::focus
