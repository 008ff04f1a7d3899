pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The category list with search, sort menu, reordering and the hidden
// section; used as the rail and inside the sheet.
FocusScope {
    id: root

    required property CategoryBrowserModel browser
    property bool inSheet: false
    readonly property int columns: root.inSheet ? root.browser.sheetColumns(root.width) : 1

    // Coming in from the page, the keyboard lands on the selected category.
    Navigation.entry: list.selectedRow

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.topMargin: 8
            Layout.rightMargin: 8

            Label {
                Layout.fillWidth: true
                text: L10n.categories
                font: Theme.text.titleLarge.font
                elide: Text.ElideRight
            }
            ToolButton {
                id: sortButton
                objectName: "category-sort"
                text: IconGlyphs.glyph("sort")
                font.pixelSize: 20
                ToolTip.text: L10n.sortCategories
                ToolTip.visible: hovered && !sortMenu.visible
                onClicked: sortMenu.open()

                AppMenu {
                    id: sortMenu
                    objectName: "categorySortMenu"
                    y: sortButton.height
                    MenuItem {
                        objectName: "sortProvider"
                        text: L10n.sortProviderOrder
                        checkable: true
                        checked: root.browser.sortMode === 0
                        onTriggered: root.browser.setSort(0)
                    }
                    MenuItem {
                        objectName: "sortAlphabetical"
                        text: L10n.sortAZ
                        checkable: true
                        checked: root.browser.sortMode === 1
                        onTriggered: root.browser.setSort(1)
                    }
                    MenuItem {
                        objectName: "sortCustom"
                        text: L10n.sortCustom
                        checkable: true
                        checked: root.browser.sortMode === 2
                        onTriggered: root.browser.setSort(2)
                    }
                }
            }
            ToolButton {
                objectName: "category-reorder"
                visible: root.browser.status === "ready" && root.browser.customSort
                text: IconGlyphs.glyph(root.browser.reordering ? "check" : "swap")
                font.pixelSize: 20
                ToolTip.text: root.browser.reordering ? L10n.done : L10n.reorderCategories
                ToolTip.visible: hovered
                onClicked: root.browser.toggleReordering()
            }
        }

        TextField {
            id: search
            objectName: "category-search"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            placeholderText: IconGlyphs.glyph("search") + " " + L10n.searchCategories
            Accessible.name: L10n.categorySearchLabel
            inputMethodHints: Qt.ImhNoPredictiveText
            text: root.browser.search
            onTextEdited: root.browser.search = text
            Navigation.down: list

            ToolButton {
                objectName: "clearSearch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: search.text !== ""
                text: IconGlyphs.glyph("close")
                font.pixelSize: 20
                ToolTip.text: L10n.clearSearch
                ToolTip.visible: hovered
                onClicked: root.browser.search = ""
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                visible: root.browser.status === "loading"
                running: visible
            }
            Label {
                objectName: "categoryMessage"
                anchors.centerIn: parent
                width: parent.width - 48
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: root.browser.status === "error" || root.browser.emptyText !== ""
                textFormat: Text.PlainText
                text: root.browser.status === "error" ? L10n.noCategories : root.browser.emptyText
            }

            GridView {
                id: list
                objectName: "category-list"
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                visible: root.browser.status === "ready" && !root.browser.reordering
                clip: true
                focus: true
                bottomMargin: 24
                cellWidth: width / root.columns
                cellHeight: root.columns > 1 ? 54 : 48
                // Up and Down walk the rows, Left and Right the sheet's two columns.
                keyNavigationEnabled: false
                Navigation.grid: true
                model: root.browser.rows
                // The selected category's row, while it is made.
                property CategoryRow selectedRow: null
                // Current while the keyboard is elsewhere, made or not: coming
                // in (the sheet opening), the list takes the keyboard there,
                // never on a first row of its own.
                Binding on currentIndex {
                    when: !list.activeFocus && root.browser.selectedRow >= 0
                    value: root.browser.selectedRow
                    restoreMode: Binding.RestoreNone
                }
                delegate: CategoryRow {
                    id: categoryRow
                    width: list.cellWidth - (root.columns > 1 ? 8 : 0)
                    height: list.cellHeight
                    showHidden: root.browser.showHidden
                    onSelectedChanged: if (categoryRow.selected) list.selectedRow = categoryRow
                    Component.onCompleted: if (categoryRow.selected) list.selectedRow = categoryRow
                    // The arrows go on from the row the keyboard came in on.
                    onActiveFocusChanged: if (categoryRow.activeFocus) list.currentIndex = categoryRow.index
                    onActivated: row => root.browser.activate(row)
                    onHideRequested: id => root.browser.hide(id)
                    onRestoreAllRequested: root.browser.restoreAll()
                }
            }

            CategoryReorderList {
                anchors.fill: parent
                visible: root.browser.status === "ready" && root.browser.reordering
                browser: root.browser
            }
        }
    }
}
