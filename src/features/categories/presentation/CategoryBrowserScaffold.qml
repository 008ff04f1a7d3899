import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The frame of the live TV, movies and series pages: a category rail on wide
// windows, a selector button with a bottom sheet on narrow ones, the page
// title with its actions, and the page body.
FocusScope {
    id: root

    required property string kind
    property string selectedId
    property string allLabel
    property string title
    default property alias body: bodyArea.data
    property alias titleActions: actionsRow.data
    readonly property bool wide: browser.isWide(root.width)
    readonly property alias browser: browser
    // Made when first opened: a page on a wide window never needs it.
    property CategorySheet sheet: null

    signal selected(string id)

    // Escape closes the restore offer first, wherever the keyboard is on the page.
    Navigation.onBack: snack.visible = false
    Navigation.backEnabled: snack.visible

    function openSheet() {
        if (!root.sheet)
            root.sheet = sheetComponent.createObject(root, {browser: root.browser}) as CategorySheet
        root.sheet.open()
    }

    CategoryBrowserModel {
        id: browser
        kind: root.kind
        selectedId: root.selectedId
        allLabel: root.allLabel
        onChosen: id => {
            if (root.sheet)
                root.sheet.close()
            root.selected(id)
        }
        onHidden: (id, message) => {
            snack.categoryId = id
            snack.message = message
            snack.visible = true
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // Only a wide window makes the rail; a narrow one lists the
        // categories in the sheet.
        Loader {
            id: rail
            objectName: "categoryRail"
            visible: root.wide
            active: root.wide
            Layout.preferredWidth: 272
            Layout.fillHeight: true
            // Right from the rail goes back to the page's list or grid.
            Navigation.after: bodyArea
            sourceComponent: CategoryPanel {
                browser: root.browser // qmllint disable unqualified
            }
        }
        Rectangle {
            visible: root.wide
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: Theme.colors.outline
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.topMargin: 16
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: root.title
                    font: Theme.text.headlineMedium.font
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Row {
                    id: actionsRow
                    // Down from the actions: the selector, else the list or grid.
                    Navigation.down: selectorButton.visible ? selectorButton as Item : bodyArea as Item
                }
            }
            CategorySelectorButton {
                id: selectorButton
                visible: !root.wide
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.topMargin: 8
                Layout.bottomMargin: 4
                browser: browser
                onClicked: root.openSheet()
                Navigation.up: actionsRow
                Navigation.down: bodyArea
            }
            FocusScope {
                id: bodyArea
                Layout.fillWidth: true
                Layout.fillHeight: true
                focus: true
                // Left at the list's or grid's leading edge enters the rail at
                // the selected category; Up from its top reaches the selector,
                // else the title's actions.
                Navigation.before: rail.item as Item
                Navigation.up: selectorButton.visible ? selectorButton as Item : actionsRow as Item
            }
        }
    }

    Component {
        id: sheetComponent
        CategorySheet {}
    }

    // The offer to restore a hidden category stays until the user restores
    // it or dismisses it. On the page, not a popup, so that Tab reaches it.
    Item {
        anchors.fill: parent
        // Its buttons hide it: the keyboard on one goes back to the list or grid.
        Navigation.firstFocus: snack.activeFocus ? bodyArea : null

        Pane {
            id: snack
            objectName: "categorySnackBar"
            property string categoryId
            property string message
            visible: false
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            padding: 8
            leftPadding: 16
            background: Rectangle {
                radius: 4
                color: Theme.colors.surface
                border.color: Theme.colors.outline
            }
            contentItem: RowLayout {
                spacing: 16
                Label { textFormat: Text.PlainText; text: snack.message }
                Button {
                    objectName: "snackRestore"
                    flat: true
                    text: L10n.restoreCategory
                    onClicked: {
                        browser.restore(snack.categoryId)
                        snack.visible = false
                    }
                }
                ToolButton {
                    objectName: "snackClose"
                    text: IconGlyphs.glyph("close")
                    font.pixelSize: 20
                    Accessible.name: L10n.close
                    onClicked: snack.visible = false
                }
            }
        }
    }
}
