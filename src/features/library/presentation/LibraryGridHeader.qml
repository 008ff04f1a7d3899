pragma ComponentBehavior: Bound

import QtQuick
import Kelv

// What stands above the lazily loaded part of a library grid: the first
// items in a grid of the same cells, then the inline ad across the width.
// The arrows move from the items down to the ad and on to `view`; `view`
// moves its own cells only while the keyboard is on one of them.
Column {
    id: root

    // The grid this is the header of; its cells set the geometry.
    property GridView view
    property string placement
    property LibraryGridViewModel library
    readonly property int columns: Math.max(1, Math.floor(root.width / root.view.cellWidth))
    // The column the focus crossed the ad in.
    property int column: 0
    property real laidOutHeight: 0

    // The view grows its header upwards from the first cell below it: while
    // the header is in sight, keep its top where it is, so the items before
    // the ad stay and the ad, when it comes, pushes the rest down.
    onHeightChanged: {
        const grown = root.height - root.laidOutHeight
        root.laidOutHeight = root.height
        if (root.view.contentY < root.y + root.height)
            root.view.contentY -= grown
    }

    // Takes the focus coming up from `view` at `column`; false when there is
    // nothing above to take it.
    function enterFromBelow(column: int): bool {
        root.column = column
        return root.enterAd() || root.enterLead()
    }

    function enterAd(): bool {
        if (!inlineAd.focusAd())
            return false
        root.reveal(inlineAd)
        return true
    }

    function enterLead(): bool {
        if (lead.count === 0)
            return false
        const lastRow = Math.floor((lead.count - 1) / root.columns)
        lead.currentIndex = Math.min(lastRow * root.columns + root.column, lead.count - 1)
        lead.currentItem.forceActiveFocus(Qt.TabFocusReason)
        root.reveal(lead.currentItem)
        return true
    }

    function enterView() {
        if (root.view.count === 0)
            return
        root.view.currentIndex = Math.min(root.column, root.view.count - 1)
        root.view.currentItem.forceActiveFocus(Qt.TabFocusReason)
        root.view.positionViewAtIndex(root.view.currentIndex, GridView.Contain)
    }

    // A new list starts with the focus on its first item, which stands here
    // while an ad follows it.
    function takeFirstFocus() {
        if (lead.count === 0) {
            if (lead.focus && root.view.currentItem)
                root.view.currentItem.focus = true
            return
        }
        lead.currentIndex = 0
        lead.focus = true
    }

    // Scrolls `view` so that `item`, inside this header, is in sight.
    function reveal(item: Item) {
        if (!item)
            return
        const top = item.mapToItem(root.view.contentItem, 0, 0).y
        if (top < root.view.contentY)
            root.view.contentY = Math.max(root.view.originY - root.view.topMargin, top - 12)
        else if (top + item.height > root.view.contentY + root.view.height)
            root.view.contentY = top + item.height - root.view.height + 12
    }

    GridView {
        id: lead
        objectName: "leadGrid"
        width: root.width
        height: lead.contentHeight
        interactive: false
        cellWidth: root.view.cellWidth
        cellHeight: root.view.cellHeight
        keyNavigationEnabled: false
        Navigation.grid: true
        model: root.library.leadPosters
        delegate: LibraryPosterCell {
            library: root.library
            firstIndex: 0
            tile: root.view.cellWidth - 16
            cellWidth: root.view.cellWidth
            cellHeight: root.view.cellHeight
        }

        // Down from the last row (the grid's own moves end there) crosses
        // the ad, or into the grid below, in the same column.
        Keys.onDownPressed: {
            root.column = lead.currentIndex % root.columns
            if (!root.enterAd())
                root.enterView()
        }
        onCurrentIndexChanged: if (lead.activeFocus) root.reveal(lead.currentItem)
    }

    Connections {
        target: root.library.leadPosters
        function onModelReset() { firstFocus.restart() }
    }
    // Once the grids have made their new cells.
    Timer {
        id: firstFocus
        interval: 0
        onTriggered: root.takeFirstFocus()
    }

    // Without an ad the items before its place join the grid below.
    Binding {
        target: root.library
        property: "adShown"
        value: inlineAd.shown
    }

    NativeAdWidget {
        id: inlineAd
        objectName: root.placement !== "" ? root.placement + "Ad" : "libraryInlineAd"
        // Across the tiles: the gap after the last column stays outside.
        x: UiContext.rightToLeft ? 16 : 0
        width: root.width - 16
        placement: root.placement

        Keys.onUpPressed: root.enterLead()
        Keys.onDownPressed: root.enterView()
    }
}
