import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kelv

// One channel row: number, logo, name with the current programme and its
// progress, catch-up mark and favourite button.
Focusable {
    id: root

    required property int index
    required property string channelId
    required property string number
    required property string name
    required property string logo
    required property bool pinned
    required property bool catchup
    required property bool favorite
    required property string program
    required property real progress

    signal play(int index)
    signal actions(int index)
    signal favoriteToggled(int index)

    objectName: "channel-" + root.channelId
    height: 72
    label: L10n.messages.channelLabel(root.name)
    onTapped: root.play(root.index)
    onLongPressed: root.actions(root.index)
    Keys.onMenuPressed: root.actions(root.index)

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 0

        Label {
            objectName: "channelNumber"
            visible: root.number !== ""
            Layout.preferredWidth: 44
            textFormat: Text.PlainText
            text: root.number
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.secondaryText
        }
        Rectangle {
            Layout.preferredWidth: 56
            Layout.preferredHeight: 40
            radius: 6
            clip: true
            color: "transparent"
            ContentImage {
                anchors.fill: parent
                source: root.logo
                fillMode: Image.PreserveAspectFit
                fallbackIcon: "live_tv"
            }
        }
        ColumnLayout {
            Layout.leftMargin: 16
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2
            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "pinMark"
                    visible: root.pinned
                    text: IconGlyphs.glyph("pin")
                    font.pixelSize: 14
                }
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: root.name
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            RowLayout {
                visible: root.program !== ""
                Layout.fillWidth: true
                spacing: 8
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: root.program
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.colors.secondaryText
                    font: Theme.text.bodySmall.font
                }
                // Two rectangles, not a ProgressBar control: a list opening
                // creates a screenful of rows at once.
                Rectangle {
                    objectName: "programProgress"
                    Layout.preferredWidth: 60
                    Layout.preferredHeight: 3
                    radius: 1.5
                    color: Theme.colors.outline
                    Rectangle {
                        // Anchored, so it grows from the reading side.
                        anchors.left: parent.left
                        width: parent.width * Math.min(1, Math.max(0, root.progress))
                        height: parent.height
                        radius: parent.radius
                        color: Theme.colors.primary
                    }
                }
            }
        }
        Label {
            objectName: "catchupMark"
            visible: root.catchup
            Layout.leftMargin: 8
            text: IconGlyphs.glyph("replay")
            font.pixelSize: 16
            color: Theme.colors.secondaryText
        }
        ToolButton {
            objectName: "favoriteButton"
            text: IconGlyphs.glyph(root.favorite ? "favorite" : "favorite_outlined")
            font.pixelSize: 20
            Material.foreground: root.favorite ? "#EF5A6F" : Theme.colors.text
            ToolTip.text: root.favorite ? L10n.removeFavorite : L10n.addFavorite
            ToolTip.visible: hovered
            onClicked: root.favoriteToggled(root.index)
        }
    }
}
