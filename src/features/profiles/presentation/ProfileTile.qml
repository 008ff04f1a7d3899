import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// One profile on the gate: avatar (with a lock badge when it has a PIN),
// name and, for a kids profile, "Kids".
Focusable {
    id: root

    required property int index
    required property string name
    required property var avatarIndex
    required property bool hasPin
    required property bool isKids

    objectName: "profileTile" + root.index
    width: 132
    height: column.implicitHeight + 20
    radius: 28
    scaleOnFocus: true
    label: L10n.messages.profileLabel(root.name)

    ColumnLayout {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        width: parent.width - 12
        spacing: 0

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 88
            implicitHeight: 88

            ProfileAvatar {
                size: 88
                avatarIndex: root.avatarIndex
            }
            Rectangle {
                objectName: "lockBadge"
                visible: root.hasPin
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: -4
                width: 28
                height: 28
                radius: 14
                color: "#DD101318"
                border.width: 2
                border.color: "#33FFFFFF"

                Label {
                    anchors.centerIn: parent
                    text: IconGlyphs.glyph("lock")
                    color: "white"
                    font.pixelSize: 13
                }
            }
        }
        Label {
            objectName: "profileName"
            Layout.topMargin: 8
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.name
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Theme.text.titleMedium.font
        }
        Label {
            objectName: "kidsLabel"
            visible: root.isKids
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: L10n.kids
            font: Theme.text.labelSmall.font
            color: Theme.colors.secondaryText
        }
    }
}
