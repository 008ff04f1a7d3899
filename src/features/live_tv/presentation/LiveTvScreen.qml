pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The live TV page: categories in the category selector, the channels of
// the selected one, and the channel actions.
FocusScope {
    id: root

    property string actionChannelId
    property string actionChannelName
    property bool actionChannelPinned
    readonly property alias viewModel: live

    focus: true

    LiveTvViewModel {
        id: live
        onActionDone: actionSheet.close()
        onActionFailed: message => snack.show(message, 4000)
        onGroupsReady: groupDialog.open()
        onGroupDone: groupDialog.close()
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: live.categoriesStatus === "loading"
        running: visible
    }

    FailureView {
        anchors.fill: parent
        shown: live.categoriesStatus === "error"
        failure: live.categoriesFailure
        onRetry: live.retryCategories()
    }

    EmptyState {
        objectName: "noLiveChannels"
        anchors.fill: parent
        visible: live.categoriesStatus === "empty"
        icon: "live_tv"
        title: L10n.noChannelsTitle
        body: L10n.noChannelsBody
        actionLabel: L10n.managePlaylists
        action: () => live.managePlaylists()
    }

    CategoryBrowserScaffold {
        id: scaffold
        anchors.fill: parent
        visible: live.categoriesStatus === "ready"
        focus: visible
        kind: "live"
        selectedId: live.selectedCategoryId
        allLabel: L10n.allChannels
        title: L10n.navLiveTv
        onSelected: id => live.selectCategory(id)
        titleActions: ToolButton {
            objectName: "open-multiscreen"
            text: IconGlyphs.glyph("grid")
            font.pixelSize: 20
            ToolTip.text: L10n.multiScreen
            ToolTip.visible: hovered
            onClicked: live.openMultiScreen()
        }

        Item {
            anchors.fill: parent

            BusyIndicator {
                anchors.centerIn: parent
                visible: live.channelsStatus === "loading"
                running: visible
            }
            FailureView {
                anchors.fill: parent
                shown: live.channelsStatus === "error"
                failure: live.channelsFailure
                onRetry: live.retryChannels()
            }
            EmptyState {
                objectName: "noChannelsInCategory"
                anchors.fill: parent
                visible: live.channelsStatus === "empty"
                icon: "tv_off"
                title: L10n.noChannelsInCategoryTitle
                body: L10n.noChannelsInCategoryBody
            }
            ListView {
                id: channelList
                objectName: "channelList"
                anchors.fill: parent
                anchors.margins: 8
                visible: live.channelsStatus === "ready"
                focus: true
                clip: true
                spacing: 4
                keyNavigationEnabled: true
                model: live.channels
                // The arrows pass over the ad row while it has no ad.
                Navigation.rows: true
                delegate: FocusScope {
                    id: row

                    required property int index
                    required property bool isAd
                    required property string channelId
                    required property string number
                    required property string name
                    required property string logo
                    required property bool pinned
                    required property bool catchup
                    required property bool favorite
                    required property string program
                    required property real progress

                    width: ListView.view.width
                    height: row.isAd ? inlineAd.implicitHeight : 72
                    // The arrows go on from the row the mouse or the keyboard focused.
                    onActiveFocusChanged: if (activeFocus) channelList.currentIndex = row.index

                    NativeAdWidget {
                        id: inlineAd
                        objectName: "liveTvInlineAd"
                        width: parent.width
                        placement: row.isAd ? "liveTvInline" : ""
                    }
                    ChannelTile {
                        anchors.fill: parent
                        visible: !row.isAd
                        focus: true
                        index: row.index
                        channelId: row.channelId
                        number: row.number
                        name: row.name
                        logo: row.logo
                        pinned: row.pinned
                        catchup: row.catchup
                        favorite: row.favorite
                        program: row.program
                        progress: row.progress
                        onPlay: index => live.play(index)
                        onFavoriteToggled: index => live.toggleFavorite(index)
                        onActions: index => {
                            const channel = live.channelAt(index)
                            root.actionChannelId = channel.id
                            root.actionChannelName = channel.name
                            root.actionChannelPinned = channel.pinned
                            actionSheet.open()
                        }
                    }
                }
            }
        }
    }

    AppDrawer {
        id: actionSheet
        objectName: "channelActions"
        edge: Qt.BottomEdge
        // A sheet of the window's width: the drawer lies on the window, not on the page.
        width: Overlay.overlay ? Overlay.overlay.width : root.width
        height: actionColumn.implicitHeight + 16
        modal: true
        Navigation.firstFocus: pinAction

        ColumnLayout {
            id: actionColumn
            anchors.fill: parent
            anchors.margins: 8
            spacing: 0
            Label {
                Layout.fillWidth: true
                Layout.margins: 12
                textFormat: Text.PlainText
                text: root.actionChannelName
                font: Theme.text.titleMedium.font
                elide: Text.ElideRight
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.colors.outline
            }
            // Rows of a sheet, not of a list: each takes the keyboard itself.
            ItemDelegate {
                id: pinAction
                objectName: "pinAction"
                Layout.fillWidth: true
                focusPolicy: Qt.StrongFocus
                text: IconGlyphs.glyph(root.actionChannelPinned ? "pin_outlined" : "pin") + "  "
                      + (root.actionChannelPinned ? L10n.unpin : L10n.pinToTop)
                onClicked: live.togglePinned(root.actionChannelId)
            }
            ItemDelegate {
                objectName: "hideAction"
                Layout.fillWidth: true
                focusPolicy: Qt.StrongFocus
                text: IconGlyphs.glyph("visibility_off") + "  " + L10n.hideChannel
                onClicked: live.hideChannel(root.actionChannelId)
            }
            ItemDelegate {
                objectName: "addToGroupAction"
                Layout.fillWidth: true
                focusPolicy: Qt.StrongFocus
                text: IconGlyphs.glyph("playlist_add") + "  " + L10n.addToGroup
                onClicked: {
                    actionSheet.close()
                    live.loadGroups(root.actionChannelId)
                }
            }
        }
    }

    AppDialog {
        id: groupDialog
        objectName: "addToGroupDialog"
        title: L10n.addToGroupTitle
        modal: true
        // Its first choice takes the keyboard.
        focus: true
        anchors.centerIn: parent

        ColumnLayout {
            spacing: 0
            Repeater {
                model: live.groups
                delegate: ItemDelegate {
                    required property var modelData
                    required property int index
                    objectName: "group-" + modelData.id
                    Layout.fillWidth: true
                    focusPolicy: Qt.StrongFocus
                    focus: index === 0
                    text: modelData.name
                    onClicked: live.addToGroup(modelData.id, root.actionChannelId)
                }
            }
            ItemDelegate {
                objectName: "newGroupOption"
                Layout.fillWidth: true
                focusPolicy: Qt.StrongFocus
                focus: live.groups.length === 0
                text: IconGlyphs.glyph("add") + "  " + L10n.newGroup
                onClicked: namePrompt.open()
            }
        }
    }

    GroupNamePrompt {
        id: namePrompt
        onNameEntered: name => live.createGroupAndAdd(name, root.actionChannelId)
        onCancelled: groupDialog.close()
    }

    ToolTip {
        id: snack
        objectName: "snack"
        x: (root.width - width) / 2
        y: root.height - height - 24
    }
}
