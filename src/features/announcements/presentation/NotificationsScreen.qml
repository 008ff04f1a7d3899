pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The page of "/notifications": every announcement, newest first. Pulling the
// list down (or F5) fetches again, also when it is empty.
Page {
    id: root

    readonly property AnnouncementsViewModel viewModel: AnnouncementsViewModel {}

    // The rows, else the way back: the empty page holds no other control.
    Navigation.firstFocus: list.count > 0 ? list : backButton as Item
    // From anywhere in the page, the empty one's back button too.
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F5) {
            root.viewModel.refresh()
            event.accepted = true
        }
    }

    header: ToolBar {
        // Room for the back button's ring and its halo in the window's corner.
        padding: 8

        RowLayout {
            id: headerLine
            anchors.fill: parent
            spacing: 8
            // The way back and "Mark all as read", then the list below.
            Navigation.across: true
            Navigation.down: list.count > 0 ? list : null

            ToolButton {
                id: backButton
                objectName: "notifications-back"
                text: IconGlyphs.glyph("arrow_back", L10n.isRightToLeft)
                font.pixelSize: 20
                Accessible.name: L10n.back
                ToolTip.visible: hovered
                ToolTip.text: L10n.back
                onClicked: root.viewModel.back()
            }
            Label {
                Layout.fillWidth: true
                text: L10n.notificationsTitle
                font.pixelSize: 20
                elide: Text.ElideRight
            }
            Button {
                objectName: "notifications-mark-all"
                visible: root.viewModel.unreadCount > 0
                flat: true
                text: L10n.markAllRead
                onClicked: root.viewModel.markAllRead()
            }
        }
    }

    BusyIndicator {
        objectName: "notifications-refreshing"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        height: 48
        running: root.viewModel.refreshing
        visible: running
        z: 1
    }

    ListView {
        id: list
        objectName: "notifications-list"
        anchors.fill: parent
        focus: true
        clip: true
        topMargin: 8
        bottomMargin: 8
        model: root.viewModel.items
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        // Up from the first row to the line above; Left (Right in Arabic),
        // towards the way back, to it.
        Navigation.rows: true
        Navigation.up: headerLine
        Navigation.before: backButton
        onDragEnded: if (list.verticalOvershoot < -64) root.viewModel.refresh()

        delegate: ItemDelegate {
            id: tile

            required property int index
            required property var announcementId
            required property string title
            required property string body
            required property bool read
            required property string glyph
            required property string created

            objectName: "announcement-" + tile.announcementId
            width: ListView.view.width
            // A stop of the Tab chain, as the buttons above it.
            focusPolicy: Qt.StrongFocus
            onClicked: root.viewModel.open(tile.index)

            contentItem: RowLayout {
                spacing: 16

                Label {
                    Layout.alignment: Qt.AlignTop
                    text: IconGlyphs.glyph(tile.glyph)
                    font.pixelSize: 22
                    color: tile.read ? Theme.colors.secondaryText : Theme.colors.primary

                    Rectangle {
                        objectName: "unread-dot"
                        visible: !tile.read
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.rightMargin: -4
                        width: 10
                        height: 10
                        radius: 5
                        color: Theme.colors.primary
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: tile.title
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        font.weight: tile.read ? Font.Medium : Font.Bold
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: tile.body !== ""
                        textFormat: Text.PlainText
                        text: tile.body
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        opacity: 0.8
                    }
                    Label {
                        Layout.topMargin: 2
                        textFormat: Text.PlainText
                        text: tile.created
                        font: Theme.text.labelSmall.font
                        opacity: 0.7
                    }
                }
            }

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                visible: tile.index < list.count - 1
                color: Theme.colors.outline
            }
        }
    }

    ColumnLayout {
        objectName: "notifications-empty"
        visible: root.viewModel.empty
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 8

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: IconGlyphs.glyph("notifications_none")
            font.pixelSize: 48
            opacity: 0.6
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L10n.notificationsEmpty
            font.pixelSize: 20
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L10n.notificationsEmptyHint
            opacity: 0.8
        }
    }

    AnnouncementDialog {
        id: dialog
        onOpenLinkRequested: url => root.viewModel.openLink(url)
    }

    Connections {
        target: root.viewModel
        function onDialogRequested(announcement) {
            dialog.announcement = announcement
            dialog.open()
        }
    }
}
