pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Kelv

// The movies or series page: the category selector, the sort menu and the
// poster grid, loaded page by page as it scrolls.
FocusScope {
    id: root

    // "movies" or "series".
    required property string kind
    readonly property alias viewModel: library

    focus: true

    LibraryGridViewModel {
        id: library
        kind: root.kind
    }

    CategoryBrowserScaffold {
        anchors.fill: parent
        focus: true
        kind: root.kind === "movies" ? "vod" : "series"
        selectedId: library.selectedCategoryId
        allLabel: L10n.allCategories
        title: library.title
        onSelected: id => library.selectCategory(id)
        titleActions: ToolButton {
            id: sortButton
            objectName: "sortButton"
            text: IconGlyphs.glyph("sort")
            font.pixelSize: 22
            ToolTip.text: L10n.sortTooltip
            ToolTip.visible: hovered
            onClicked: sortMenu.open()

            Menu {
                id: sortMenu
                objectName: "sortMenu"
                y: sortButton.height

                Repeater {
                    model: library.sortOptions
                    delegate: MenuItem {
                        required property string optionLabel
                        required property var optionValue
                        required property bool optionChecked
                        required property string optionKey
                        objectName: optionKey
                        text: optionLabel
                        checkable: true
                        checked: optionChecked
                        onTriggered: library.setSort(optionValue)
                    }
                }
            }
        }

        Item {
            anchors.fill: parent

            BusyIndicator {
                anchors.centerIn: parent
                visible: library.status === "loading"
                running: visible
            }
            Loader {
                anchors.fill: parent
                active: library.status === "error"
                sourceComponent: ErrorState {
                    failure: library.failure
                    onRetry: library.retry()
                }
            }
            EmptyState {
                objectName: "libraryEmpty"
                anchors.fill: parent
                visible: library.status === "empty"
                icon: library.emptyIcon
                title: library.emptyTitle
                body: library.emptyBody
            }
            GridView {
                id: grid
                objectName: "posterGrid"

                // The gap after the last column lies outside the page margin.
                readonly property real tile: library.tileWidth(width - 16)

                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 8
                visible: library.status === "ready"
                focus: true
                clip: true
                topMargin: 12
                bottomMargin: 24
                cellWidth: grid.tile + 16
                cellHeight: library.tileHeight(width - 16) + 16
                cacheBuffer: 400
                keyNavigationEnabled: true
                boundsBehavior: Flickable.StopAtBounds
                model: library.posters
                ScrollBar.vertical: ScrollBar {}

                onContentYChanged: library.scrolled(grid.contentHeight - grid.contentY - grid.height)
                // A page that does not fill the window asks for the next one too.
                onContentHeightChanged: library.scrolled(grid.contentHeight - grid.contentY - grid.height)

                delegate: FocusScope {
                    id: cell

                    required property int index
                    required property string itemId
                    required property string title
                    required property string poster
                    required property string subtitle
                    required property string cell

                    objectName: "cell-" + (cell.cell === "poster" ? cell.itemId : cell.cell)
                    width: grid.cellWidth
                    height: grid.cellHeight

                    PosterCard {
                        id: card
                        visible: cell.cell === "poster"
                        width: grid.tile
                        title: cell.title
                        imageUrl: cell.poster
                        subtitle: cell.subtitle
                        onTapped: library.open(cell.index)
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
                        x: (grid.tile - width) / 2
                        y: (grid.tile * 1.5 - height) / 2
                    }
                    Button {
                        objectName: "pageRetry"
                        visible: cell.cell === "retry"
                        x: (grid.tile - width) / 2
                        y: (grid.tile * 1.5 - height) / 2
                        text: IconGlyphs.glyph("refresh") + " " + L10n.retry
                        onClicked: library.retryPage()
                    }
                }
            }
        }
    }
}
