import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The frame of a legal page: a title bar (the page title) with a back button
// over the body; Escape and the back button close it.
Page {
    id: root

    // Extra buttons at the end of the title bar.
    property alias actions: actionRow.data
    readonly property alias backButton: backButton

    signal closed

    anchors.fill: parent
    focus: true
    background: Rectangle { color: Theme.colors.background }

    Navigation.onBack: root.closed()
    // A page whose body holds no control: the keyboard starts on the way back.
    Navigation.firstFocus: backButton

    header: ToolBar {
        // Room for the back button's ring and its halo in the window's corner.
        padding: 8

        RowLayout {
            anchors.fill: parent
            spacing: 8

            ToolButton {
                id: backButton
                objectName: "legalBackButton"
                text: IconGlyphs.glyph("arrow_back", L10n.isRightToLeft)
                font.pixelSize: 20
                Accessible.name: L10n.back
                ToolTip.visible: hovered
                ToolTip.text: L10n.back
                onClicked: root.closed()
            }
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.title
                font.pixelSize: 20
                elide: Text.ElideRight
            }
            Row {
                id: actionRow
            }
        }
    }

    // Swallows clicks so the page underneath cannot be reached through it.
    MouseArea {
        anchors.fill: parent
        z: -1
        acceptedButtons: Qt.AllButtons
    }
}
