import QtQuick
import QtQuick.Controls
import Kelv

// One cell of a library grid: a poster, or the spinner or retry cell after
// the last loaded page.
FocusScope {
    id: cell

    required property int index
    required property string itemId
    required property string title
    required property string poster
    required property string subtitle
    required property string cell
    property LibraryGridViewModel library
    // The place of row 0 of this cell's grid in the whole list.
    property int firstIndex
    property real tile
    property real cellWidth
    property real cellHeight

    // The gap between cells lies after the tile in reading order.
    readonly property real tileX: UiContext.rightToLeft ? cell.cellWidth - cell.tile : 0

    objectName: "cell-" + (cell.cell === "poster" ? cell.itemId : cell.cell)
    width: cell.cellWidth
    height: cell.cellHeight

    PosterCard {
        id: card
        visible: cell.cell === "poster"
        x: cell.tileX
        width: cell.tile
        title: cell.title
        imageUrl: cell.poster
        subtitle: cell.subtitle
        onTapped: cell.library.open(cell.firstIndex + cell.index)
    }
    Binding {
        target: card.artwork
        property: "focus"
        value: true
    }
    BusyIndicator {
        objectName: "pageSpinner"
        visible: cell.cell === "spinner"
        running: visible
        width: 28
        height: 28
        x: cell.tileX + (cell.tile - width) / 2
        y: (cell.tile * 1.5 - height) / 2
    }
    Button {
        objectName: "pageRetry"
        visible: cell.cell === "retry"
        x: cell.tileX + (cell.tile - width) / 2
        y: (cell.tile * 1.5 - height) / 2
        text: IconGlyphs.glyph("refresh") + " " + L10n.retry
        onClicked: cell.library.retryPage()
    }
}
