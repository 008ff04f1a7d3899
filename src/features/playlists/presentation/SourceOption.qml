import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kelv

// One kind of source on the picker: a bordered card with icon, title,
// subtitle and a forward chevron.
Focusable {
    id: root

    required property string icon
    required property string title
    required property string subtitle

    label: root.title
    implicitHeight: 76
    Layout.fillWidth: true

    Rectangle {
        anchors.fill: parent
        radius: root.radius - 3
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(0.5, 0.5, 0.5, 0.4)

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 16

            Label {
                objectName: "sourceIcon"
                Layout.preferredWidth: 32
                horizontalAlignment: Text.AlignHCenter
                text: IconGlyphs.glyph(root.icon)
                color: Theme.colors.primary
                font.pixelSize: 26
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: root.title
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: 17
                    font.bold: true
                    elide: Text.ElideRight
                }
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: root.subtitle
                    horizontalAlignment: Text.AlignLeft
                    opacity: 0.7
                    elide: Text.ElideRight
                }
            }
            Label {
                text: IconGlyphs.glyph("chevron_forward", L10n.isRightToLeft)
                font.pixelSize: 22
                opacity: 0.7
            }
        }
    }
}
