import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The active profile at the foot of the sidebar; pressing it switches profiles.
Focusable {
    id: root

    property bool collapsed: false
    property string name
    property int avatarIndex: 0

    signal activated

    objectName: "profileButton"
    implicitHeight: 36 + 16 + 6
    label: L10n.switchProfile
    onTapped: root.activated()

    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        ProfileAvatar {
            size: 36
            avatarIndex: root.avatarIndex
        }
        Label {
            objectName: "profileName"
            visible: !root.collapsed
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.name
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Label {
            visible: !root.collapsed
            text: IconGlyphs.glyph("swap")
            font.pixelSize: 18
            color: Theme.colors.secondaryText
        }
    }
}
