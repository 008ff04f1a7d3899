import QtQuick

// Up and down over the rows of a list, passing over rows that take no room
// (an ad slot without an ad), and off such a row when it becomes current.
QtObject {
    id: root

    required property ListView view

    // Moves the current row by one in `delta`'s direction; false at an end.
    function step(delta: int): bool {
        let next = root.view.currentIndex + delta
        while (next >= 0 && next < root.view.count && root.empty(next))
            next += delta
        if (next < 0 || next >= root.view.count)
            return false
        root.view.currentIndex = next
        return true
    }

    function empty(index: int): bool {
        const item = root.view.itemAtIndex(index)
        return item !== null && item.height === 0
    }

    // Leaves a current row that takes no room for the nearest one that does.
    function settle() {
        if (root.view.currentIndex >= 0 && root.empty(root.view.currentIndex) && !root.step(1))
            root.step(-1)
    }

    // Once the list has laid out the change.
    property Timer later: Timer {
        interval: 0
        onTriggered: root.settle()
    }
    property Connections watcher: Connections {
        target: root.view
        function onCurrentItemChanged() { root.later.restart() }
        function onCountChanged() { root.later.restart() }
    }
    property Connections current: Connections {
        target: root.view.currentItem
        function onHeightChanged() { root.later.restart() }
    }
}
