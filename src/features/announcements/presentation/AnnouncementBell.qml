import QtQuick
import QtQuick.Controls
import Kelv

// The sidebar's bell: a badge counts the unread announcements; pressing it
// opens the notifications screen. Takes no space when there is nothing to show.
ToolButton {
    id: root

    readonly property AnnouncementsViewModel viewModel: AnnouncementsViewModel {}

    objectName: "announcement-bell"
    visible: root.viewModel.bellVisible
    text: IconGlyphs.glyph(root.viewModel.bellGlyph)
    font.pixelSize: 20
    Accessible.name: L10n.notificationsTitle
    ToolTip.visible: hovered
    ToolTip.text: L10n.notificationsTitle
    onClicked: root.viewModel.openNotifications()

    Rectangle {
        objectName: "announcement-badge"
        visible: root.viewModel.unreadCount > 0
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 2
        height: 16
        width: Math.max(16, badgeLabel.implicitWidth + 8)
        radius: 8
        color: Theme.colors.error

        Label {
            id: badgeLabel
            objectName: "announcement-badge-label"
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: root.viewModel.badgeText
            color: "white"
            font.pixelSize: 10
            font.bold: true
        }
    }
}
