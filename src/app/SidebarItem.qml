import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// One sidebar destination: icon, and the label while the sidebar is full.
Focusable {
    id: root

    required property string path
    required property string icon
    required property string title
    required property bool selected
    property bool collapsed: false

    signal activated(string path)

    objectName: "destination:" + root.path
    implicitHeight: row.implicitHeight + 20 + 6
    radius: QuorvantaRadii.card
    label: root.title
    onTapped: root.activated(root.path)

    Rectangle {
        anchors.fill: parent
        radius: QuorvantaRadii.card
        color: root.selected ? Qt.rgba(0x2F / 255, 0x7F / 255, 0xE6 / 255, 0.14) : "transparent"

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 10
            anchors.bottomMargin: 10
            spacing: 16

            Label {
                text: IconGlyphs.glyph(root.icon)
                font.pixelSize: 22
                color: root.selected ? "#5CC8F5" : Theme.colors.secondaryText
                // The icon's box, not its font's line height, sets the row's height.
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            Label {
                objectName: "destinationLabel"
                visible: !root.collapsed
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.title
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                maximumLineCount: 1
                color: root.selected ? Theme.colors.text : Theme.colors.secondaryText
            }
        }
    }
}
