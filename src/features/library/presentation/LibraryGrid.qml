import QtQuick
import QtQuick.Controls
import Kelv

// The poster grid of a library page: the items after the inline ad, loaded
// lazily as they scroll in; the items before it and the ad stand in its
// header. Its components are not bound to this file's context: the view
// makes its header elsewhere. Whoever places it clips it, with room for
// the focus ring of its first column.
GridView {
    id: grid
    objectName: "posterGrid"

    required property LibraryGridViewModel library
    // The gap after the last column lies outside the page margin.
    readonly property real tile: grid.library.tileWidth(width - 16)
    readonly property int columns: grid.Navigation.columns
    // What is left to scroll; the content starts at originY, above 0 by the
    // header's height.
    readonly property real remaining: grid.originY + grid.contentHeight - grid.contentY - grid.height

    topMargin: 12
    bottomMargin: 24
    cellWidth: grid.tile + 16
    cellHeight: grid.library.tileHeight(width - 16) + 16
    cacheBuffer: 400
    // The arrows move by a row and by a cell in the reading order; Up from
    // the first row goes on to the ad, else the items before it, in the same column.
    keyNavigationEnabled: false
    Navigation.grid: true
    Navigation.up: grid.headerItem ? (grid.headerItem as LibraryGridHeader).above : null
    boundsBehavior: Flickable.StopAtBounds
    model: grid.library.posters
    // The view makes its delegate and header outside this file's context.
    // qmllint disable unqualified
    delegate: LibraryPosterCell {
        library: grid.library
        firstIndex: grid.library.leadCount
        tile: grid.tile
        cellWidth: grid.cellWidth
        cellHeight: grid.cellHeight
    }
    ScrollBar.vertical: ScrollBar {}

    // Back from the page of one of its posters: that poster is current
    // again, once the grid holds it (its rows may come after the row is
    // known, resetting the current one to the first).
    property bool returned: false
    function takeReturnRow() {
        if (grid.returned || grid.library.returnRow < 0 || grid.library.returnRow >= grid.count)
            return
        grid.returned = true
        grid.currentIndex = grid.library.returnRow
    }
    onCountChanged: {
        grid.takeReturnRow()
        if (grid.startingOver)
            startOver.restart()
    }
    Connections {
        target: grid.library
        function onReturnRowChanged() { grid.takeReturnRow() }
    }
    // The grid made again starts at the top: its poster is brought into
    // view, its focus ring clear of the grid's edges, however far the grid
    // was scrolled to reach it, and kept there as the grid lays itself out,
    // until the user scrolls or moves on.
    property bool returning: false
    onCurrentIndexChanged: {
        grid.returning = grid.currentIndex >= 0 && grid.currentIndex === grid.library.returnRow
        if (grid.returning)
            revealReturn.restart()
    }
    onMovementStarted: {
        grid.returning = false
        grid.startingOver = false
    }
    Connections {
        target: grid.currentItem
        function onYChanged() {
            if (grid.returning)
                revealReturn.restart()
        }
    }
    // A grid made narrower than it ends up placed its poster for other
    // columns: the view places it again at its index.
    onColumnsChanged: {
        if (grid.returning)
            revealReturn.restart()
    }
    // Goes with the grid, so it never acts on one that is gone.
    Timer {
        id: revealReturn
        interval: 0
        onTriggered: {
            grid.positionViewAtIndex(grid.currentIndex, GridView.Contain)
            grid.Navigation.bringIntoView(grid.currentItem)
        }
    }

    // Another category or sort: its list starts at the top with its first
    // poster current, kept there as its posters and the header above them
    // arrive, until the user scrolls or the keyboard comes in.
    property bool startingOver: false
    Connections {
        target: grid.library
        function onStartOver() {
            grid.returned = true
            grid.returning = false
            grid.startingOver = true
            startOver.restart()
        }
    }
    onOriginYChanged: {
        if (grid.startingOver)
            startOver.restart()
    }
    onActiveFocusChanged: {
        if (grid.activeFocus)
            grid.startingOver = false
    }
    // Scrolled by anything else (the wheel), the grid is the user's again.
    property bool positioning: false
    Timer {
        id: startOver
        interval: 0
        onTriggered: {
            if (!grid.startingOver)
                return
            grid.positioning = true
            grid.currentIndex = grid.count > 0 ? 0 : -1
            // The header and the room above the first row included.
            grid.contentY = grid.originY - grid.topMargin
            grid.positioning = false
        }
    }

    onContentYChanged: {
        if (grid.startingOver && !grid.positioning && !startOver.running)
            grid.startingOver = false
        grid.library.scrolled(grid.remaining)
    }
    // A page that does not fill the window asks for the next one too.
    onContentHeightChanged: grid.library.scrolled(grid.remaining)

    header: LibraryGridHeader {
        width: grid.width
        view: grid
        placement: grid.library.adPlacement
        library: grid.library
    }
    // qmllint enable unqualified
}
