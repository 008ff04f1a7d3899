import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// One settings row: icon, title, optional subtitle, then trailing controls
// (a switch, a drop-down, buttons) or a chevron. Space or Return activates it.
ItemDelegate {
    id: root

    property string glyph
    property string title
    property string subtitle
    property bool chevron: false
    property color iconColor: Theme.colors.text
    default property list<QtObject> trailing

    Layout.fillWidth: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: root.title

    contentItem: RowLayout {
        spacing: 16

        Label {
            Layout.preferredWidth: 24
            horizontalAlignment: Text.AlignHCenter
            text: IconGlyphs.glyph(root.glyph)
            color: root.iconColor
            font.pixelSize: 20
            opacity: root.enabled ? 1 : 0.4
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                objectName: "settingsRowTitle"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.title
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
            }
            Label {
                objectName: "subtitle"
                Layout.fillWidth: true
                visible: root.subtitle !== ""
                textFormat: Text.PlainText
                text: root.subtitle
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.secondaryText
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }
        RowLayout {
            spacing: 4
            // Left and Right along the row's own controls first, in the reading direction.
            Navigation.across: true
            data: root.trailing
        }
        Label {
            objectName: "settingsRowChevron"
            visible: root.chevron
            text: IconGlyphs.glyph("chevron_forward", L10n.isRightToLeft)
            font.pixelSize: 20
        }
    }
}
