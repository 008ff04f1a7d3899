pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The favourites page: favourite channels, movies and series, then the
// custom groups, each with a menu to rename or delete it. Long press or the
// menu key takes a channel out of a group.
FocusScope {
    id: root

    property string actionGroupId
    property string actionGroupName
    readonly property alias viewModel: vm

    focus: true

    FavoritesViewModel {
        id: vm
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: vm.status === "loading"
        running: visible
    }

    FailureView {
        anchors.fill: parent
        shown: vm.status === "error"
        focus: active
        failure: vm.failure
        onRetry: vm.retry()
    }

    // Its button takes the focus when it is made: it gets its action only
    // while shown.
    EmptyState {
        objectName: "noFavorites"
        anchors.fill: parent
        visible: vm.status === "empty"
        focus: visible
        icon: "favorite_outlined"
        title: L10n.noFavoritesTitle
        body: L10n.noFavoritesBody
        actionLabel: vm.status === "empty" ? L10n.browseLiveTv : ""
        action: () => vm.browseLiveTv()
    }

    ColumnLayout {
        anchors.fill: parent
        visible: vm.status === "ready"
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 16
            Layout.bottomMargin: 8
            spacing: 12

            Label {
                Layout.fillWidth: true
                text: L10n.navFavorites
                font: Theme.text.headlineSmall.font
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Button {
                id: newGroupButton
                objectName: "newGroupButton"
                text: IconGlyphs.glyph("add") + "  " + L10n.newGroupTitle
                onClicked: namePrompt.open()
                Navigation.down: rows
            }
        }

        ListView {
            id: rows
            objectName: "favoriteRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The page's keyboard is here once it is read: before, the empty
            // state may have had it.
            focus: vm.status === "ready"
            // Rows arrive after the page is made: a list that starts empty keeps
            // no current row (and so no focused card) unless it is asked for one.
            currentIndex: 0
            clip: true
            bottomMargin: 16
            keyNavigationEnabled: true
            highlightMoveDuration: 120
            model: vm.rows
            // The arrows pass over an ad slot that has no ad; up from the
            // first row reaches the new-group button.
            Navigation.rows: true
            Navigation.up: newGroupButton
            delegate: FocusScope {
                id: section

                required property int index
                required property string name
                required property string title
                required property bool wide
                required property real rowHeight
                required property real cardWidth
                required property QtObject cards
                required property string groupId
                required property string adPlacement
                required property string notice

                readonly property bool isGroup: section.groupId !== ""
                readonly property bool isAd: section.adPlacement !== ""
                // A part of the page that could not be read, said in its place.
                readonly property bool isNotice: section.notice !== "" && !section.isGroup
                readonly property bool hasCards: cardRow.model !== null && !cardRow.empty

                objectName: "favoriteRow-" + section.name
                width: ListView.view.width
                height: column.implicitHeight

                Column {
                    id: column
                    width: parent.width

                    NativeAdWidget {
                        id: inlineAd
                        objectName: section.isAd ? section.name : ""
                        width: parent.width
                        focus: section.isAd
                        placement: section.adPlacement
                    }

                    ColumnLayout {
                        visible: section.isNotice
                        x: 24
                        width: parent.width - 48
                        height: implicitHeight
                        spacing: 8

                        Label {
                            objectName: section.isNotice ? section.name : ""
                            Layout.fillWidth: true
                            Layout.topMargin: 16
                            text: section.notice
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            font: Theme.text.titleMedium.font
                        }
                        Label {
                            objectName: section.isNotice ? "failureDataDamaged" : ""
                            Layout.fillWidth: true
                            visible: DataDamage.known
                            text: L10n.failureDataDamaged
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            color: Theme.colors.secondaryText
                        }
                        RowLayout {
                            Layout.bottomMargin: 16
                            spacing: 8
                            Navigation.across: true

                            Button {
                                objectName: section.isNotice ? "retryButton" : ""
                                focus: section.isNotice
                                text: IconGlyphs.glyph("refresh") + "  " + L10n.retry
                                onClicked: vm.retry()
                            }
                            // The report lists the damage, for the user or for support.
                            Button {
                                objectName: section.isNotice ? "failureDiagnostics" : ""
                                visible: DataDamage.known
                                flat: true
                                text: L10n.diagnostics
                                onClicked: DataDamage.showReport(section)
                            }
                        }
                    }

                    RowLayout {
                        visible: section.isGroup
                        x: 24
                        width: parent.width - 48
                        height: visible ? 48 : 0

                        Label {
                            Layout.fillWidth: true
                            text: section.title
                            textFormat: Text.PlainText
                            // Set, so that it follows the page's direction, not the name's.
                            horizontalAlignment: Text.AlignLeft
                            font: Theme.text.titleLarge.font
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        ToolButton {
                            id: menuButton
                            objectName: "groupMenu-" + section.groupId
                            focus: section.isGroup && !section.hasCards
                            text: IconGlyphs.glyph("more_horiz")
                            onClicked: groupMenu.open()
                            Navigation.down: section.hasCards ? cardRow : null

                            AppMenu {
                                id: groupMenu
                                objectName: section.isGroup ? "groupMenu" : ""
                                y: menuButton.height
                                MenuItem {
                                    objectName: "renameGroupItem"
                                    height: 48
                                    text: L10n.rename
                                    onTriggered: {
                                        root.actionGroupId = section.groupId
                                        root.actionGroupName = section.title
                                        renameDialog.open()
                                    }
                                }
                                MenuItem {
                                    objectName: "deleteGroupItem"
                                    height: 48
                                    text: L10n.delete_
                                    onTriggered: {
                                        root.actionGroupId = section.groupId
                                        root.actionGroupName = section.title
                                        deleteDialog.open()
                                    }
                                }
                            }
                        }
                    }
                    // An empty group's hint, or what stops its items from being read.
                    Label {
                        objectName: section.isGroup ? (section.notice !== "" ? "groupItemsUnreadable" : "emptyGroupHint") : ""
                        visible: section.isGroup && !section.hasCards
                        x: 24
                        width: parent.width - 48
                        topPadding: 8
                        bottomPadding: 24
                        text: section.notice !== "" ? section.notice : L10n.emptyGroupHint
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.colors.secondaryText
                        font: Theme.text.bodySmall.font
                    }
                    CardSectionRow {
                        id: cardRow
                        width: parent.width
                        focus: section.hasCards
                        title: section.isGroup ? "" : section.title
                        model: section.cards
                        rowHeight: section.rowHeight
                        wide: section.wide
                        cardWidth: section.cardWidth
                        onActivated: index => vm.activate(section.name, index)
                        // Up from a group's cards reaches its menu first.
                        Navigation.up: section.isGroup ? menuButton : null
                        onRemoveRequested: index => {
                            if (section.isGroup)
                                vm.removeFromGroup(section.groupId, index)
                        }
                    }
                }
            }
        }
    }

    GroupNamePrompt {
        id: namePrompt
        onNameEntered: name => vm.createGroup(name)
    }

    AppDialog {
        id: renameDialog
        objectName: "renameGroupDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        title: L10n.renameGroup
        modal: true
        Navigation.firstFocus: renameField
        onVisibleChanged: {
            if (!visible)
                return
            renameField.text = root.actionGroupName
            renameField.selectAll()
        }
        onRejected: vm.renameGroup(root.actionGroupId, "")

        TextField {
            id: renameField
            LayoutMirroring.enabled: UiContext.rightToLeft
            objectName: "renameGroupField"
            implicitWidth: 280
            onAccepted: renameConfirm.clicked()
        }

        footer: DialogButtonBox {
            Button {
                objectName: "renameCancel"
                text: L10n.cancel
                flat: true
                onClicked: renameDialog.reject()
            }
            Button {
                id: renameConfirm
                objectName: "renameConfirm"
                text: L10n.rename
                flat: true
                onClicked: {
                    renameDialog.close()
                    vm.renameGroup(root.actionGroupId, renameField.text)
                }
            }
        }
    }

    ConfirmDeleteDialog {
        id: deleteDialog
        title: L10n.messages.deleteGroupTitle(root.actionGroupName)
        body: L10n.deleteGroupBody
        onConfirmed: vm.deleteGroup(root.actionGroupId)
    }
}
