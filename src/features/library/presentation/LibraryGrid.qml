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

    // The grid starts on its first poster, at its top; back from the page
    // of one of its posters, on that poster. Another category or sort
    // starts it again on its first.
    Navigation.startRow: Math.max(grid.library.returnRow, 0)
    Connections {
        target: grid.library
        function onStartOver() { grid.Navigation.startAgain() }
    }

    onContentYChanged: grid.library.scrolled(grid.remaining)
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
