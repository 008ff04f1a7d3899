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

            property Menu menu: null

            objectName: "sortButton"
            text: IconGlyphs.glyph("sort")
            font.pixelSize: 22
            ToolTip.text: L10n.sortTooltip
            ToolTip.visible: hovered && !(sortButton.menu && sortButton.menu.visible)
            // The menu is made on the first click: the page's first frame does without it.
            onClicked: {
                if (!sortButton.menu)
                    sortButton.menu = sortMenu.createObject(sortButton) as Menu
                sortButton.menu.open()
            }

            Component {
                id: sortMenu

                AppMenu {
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
        }

        Item {
            anchors.fill: parent

            BusyIndicator {
                anchors.centerIn: parent
                visible: library.status === "loading"
                running: visible
            }
            FailureView {
                anchors.fill: parent
                shown: library.status === "error"
                failure: library.failure
                onRetry: library.retry()
            }
            EmptyState {
                objectName: "libraryEmpty"
                anchors.fill: parent
                visible: library.status === "empty"
                icon: library.emptyIcon
                title: library.emptyTitle
                body: library.emptyBody
            }
            // Clips the grid with room beside it for the ring of a focused
            // poster in the first column, which stands on the grid's edge.
            FocusScope {
                anchors.fill: parent
                anchors.leftMargin: 10
                clip: true
                visible: library.status === "ready"
                focus: true

                LibraryGrid {
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 8
                    library: root.viewModel
                    focus: true
                }
            }
        }
    }
}
