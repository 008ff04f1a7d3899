pragma ComponentBehavior: Bound

import QtQuick
import Kelv

// What stands above the lazily loaded part of a library grid: the first
// items in a grid of the same cells, then the inline ad across the width.
// The grids continue into each other across the ad at the same column.
Column {
    id: root

    // The grid this is the header of; its cells set the geometry.
    property GridView view
    property string placement
    property LibraryGridViewModel library
    property real laidOutHeight: 0
    // What Up from the first row of `view` reaches.
    readonly property Item above: inlineAd.visible ? inlineAd : lead.count > 0 ? lead : null

    // The view grows its header upwards from the first cell below it: while
    // the header is in sight, keep its top where it is, so the items before
    // the ad stay and the ad, when it comes, pushes the rest down.
    onHeightChanged: {
        const grown = root.height - root.laidOutHeight
        root.laidOutHeight = root.height
        if (root.view.contentY < root.y + root.height)
            root.view.contentY -= grown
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
        Navigation.down: inlineAd.visible ? inlineAd : root.view
        model: root.library.leadPosters
        delegate: LibraryPosterCell {
            library: root.library
            firstIndex: 0
            tile: root.view.cellWidth - 16
            cellWidth: root.view.cellWidth
            cellHeight: root.view.cellHeight
        }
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
        Navigation.up: lead.count > 0 ? lead : null
        Navigation.down: root.view
    }
}
