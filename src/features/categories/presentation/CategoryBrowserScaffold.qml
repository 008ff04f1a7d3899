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
            snack.open()
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // Only a wide window makes the rail; a narrow one lists the
        // categories in the sheet.
        Loader {
            objectName: "categoryRail"
            visible: root.wide
            active: root.wide
            Layout.preferredWidth: 272
            Layout.fillHeight: true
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
                }
            }
            CategorySelectorButton {
                visible: !root.wide
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.topMargin: 8
                Layout.bottomMargin: 4
                browser: browser
                onClicked: root.openSheet()
            }
            FocusScope {
                id: bodyArea
                Layout.fillWidth: true
                Layout.fillHeight: true
                focus: true
            }
        }
    }

    Component {
        id: sheetComponent
        CategorySheet {}
    }

    // Stays until the user restores the category or dismisses it.
    AppPopup {
        id: snack
        objectName: "categorySnackBar"
        property string categoryId
        property string message
        x: (root.width - width) / 2
        y: root.height - height - 16
        closePolicy: Popup.CloseOnEscape
        contentItem: RowLayout {
            spacing: 16
            Label { textFormat: Text.PlainText; text: snack.message }
            Button {
                objectName: "snackRestore"
                flat: true
                text: L10n.restoreCategory
                onClicked: {
                    browser.restore(snack.categoryId)
                    snack.close()
                }
            }
            ToolButton {
                text: IconGlyphs.glyph("close")
                font.pixelSize: 20
                onClicked: snack.close()
            }
        }
    }
}
