pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kelv

// The page of "/multiscreen": a toolbar, a banner while a tile is being
// moved, and the tile grid.
FocusScope {
    id: root

    property var params: ({})
    readonly property bool wide: width >= 700
    property MultiScreenViewModel vm: MultiScreenViewModel {}
    property int menuSlot: -1
    // The tile menu's entry chosen, applied once the menu has closed and given
    // the keyboard back, so that what it opens (the picker) keeps it.
    property string menuChoice: ""

    // An entry of the toolbar's menus whose text wraps inside the menu instead
    // of running past its edge (a hint under its title, a long translation).
    component WrappingMenuItem: MenuItem {
        id: entry
        contentItem: Label {
            readonly property real indicatorSpace: entry.checkable && entry.indicator ? entry.indicator.width + entry.spacing : 0
            leftPadding: entry.mirrored ? 0 : indicatorSpace
            rightPadding: entry.mirrored ? indicatorSpace : 0
            textFormat: Text.PlainText
            text: entry.text
            font: entry.font
            color: entry.enabled ? entry.Material.foreground : entry.Material.hintTextColor
            // Set, so that the text follows the page's direction.
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
        }
    }

    // Its own keys: the layout digits and full screen.
    Keys.onPressed: event => {
        if (!event.isAutoRepeat && root.vm.pageKey(event.key))
            event.accepted = true;
    }
    Navigation.onBack: root.vm.back()
    // Up from a top tile (the grid leaves it) goes to the toolbar, Down from
    // the toolbar to the selected tile.
    Navigation.up: toolbarRow
    Navigation.down: tileGrid

    Component.onCompleted: root.vm.initialize()

    Connections {
        target: root.vm
        function onPickRequested() {
            picker.open();
        }
        function onMenuRequested(index: int) {
            root.openTileMenu(index, Qt.point(-1, -1));
        }
        function onStateChanged() {
            if (root.vm.bandwidthWarningVisible && !bandwidthWarning.visible)
                bandwidthWarning.open();
        }
    }

    // Keys and the "more" button open it as a sheet from the bottom edge, a
    // right click as a popup at the pointer.
    function openTileMenu(index: int, at: point) {
        root.menuSlot = index;
        root.menuChoice = "";
        const entries = root.vm.tileMenu(index);
        if (at.x < 0) {
            tileSheet.entries = entries;
            tileSheet.open();
        } else {
            tileMenu.entries = entries;
            tileMenu.x = at.x;
            tileMenu.y = at.y;
            tileMenu.open();
        }
    }

    function tileMenuClosed() {
        const chosen = root.menuChoice;
        root.menuChoice = "";
        if (chosen === "") {
            root.vm.focusSelected();
            return;
        }
        // After every closing handler, the owner's giving the keyboard back included.
        Qt.callLater(() => root.vm.menuChosen(root.menuSlot, chosen));
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true
            // A scope: the keyboard coming back from the tiles lands on what last had it here.
            FocusScope {
                id: toolbarRow
                anchors.fill: parent
                // Left and Right along its controls, in the reading direction.
                Navigation.across: true
                implicitWidth: toolbarButtons.implicitWidth
                implicitHeight: toolbarButtons.implicitHeight
                RowLayout {
                    id: toolbarButtons
                    anchors.fill: parent
                    spacing: 4

                    ToolButton {
                        objectName: "multiscreen-back"
                        text: IconGlyphs.glyph("arrow_back", L10n.isRightToLeft)
                        font.pixelSize: 20
                        Accessible.name: L10n.back
                        ToolTip.visible: hovered
                        ToolTip.text: L10n.back
                        onClicked: root.vm.leave()
                    }
                    Label {
                        objectName: "multiscreenTitle"
                        visible: root.wide
                        text: L10n.multiScreen
                        font.pixelSize: 20
                    }
                    LayoutSelector {
                        slotCount: root.vm.slotCount
                        compact: !root.wide
                        onSelected: count => root.vm.setLayout(count)
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: masterVolume.visible
                        text: IconGlyphs.glyph("volume_up")
                        font.pixelSize: 20
                    }
                    Slider {
                        id: masterVolume
                        objectName: "master-volume"
                        visible: root.wide && root.vm.multipleAudio
                        Layout.preferredWidth: 160
                        from: 0
                        to: 1
                        value: root.vm.masterVolume
                        Accessible.name: L10n.masterVolume
                        onMoved: root.vm.setMasterVolume(value)
                    }
                    ToolButton {
                        objectName: "audio-mode"
                        visible: root.wide
                        text: IconGlyphs.glyph(root.vm.multipleAudio ? "surround_sound" : "speaker")
                        font.pixelSize: 20
                        ToolTip.visible: hovered
                        ToolTip.text: L10n.audioMode + ": " + (root.vm.multipleAudio ? L10n.audioMultiple : L10n.audioSingle)
                        onClicked: root.vm.setMultipleAudio(!root.vm.multipleAudio)
                    }
                    ToolButton {
                        objectName: "multiscreen-fullscreen"
                        text: IconGlyphs.glyph(root.vm.fullScreen ? "fullscreen_exit" : "fullscreen")
                        font.pixelSize: 20
                        ToolTip.visible: hovered
                        ToolTip.text: root.vm.fullScreen ? L10n.exitFullscreen : L10n.fullscreen
                        onClicked: root.vm.toggleFullScreen()
                    }
                    ToolButton {
                        id: qualityButton
                        objectName: "quality-menu"
                        text: IconGlyphs.glyph("hd")
                        font.pixelSize: 20
                        ToolTip.visible: hovered && !qualityMenu.visible
                        ToolTip.text: L10n.quality
                        onClicked: qualityMenu.open()

                        AppMenu {
                            id: qualityMenu
                            objectName: "qualityMenu"
                            // Opens under its button, aligned to the button's end edge, inside the window.
                            x: qualityButton.mirrored ? 0 : qualityButton.width - width
                            // As wide as its entries, at most the window: longer ones wrap.
                            width: Math.min(Math.max(implicitWidth, qualityHint.implicitWidth), root.width - 16)
                            y: qualityButton.height
                            margins: 8
                            WrappingMenuItem {
                                id: qualityHint
                                objectName: "qualityHint"
                                enabled: false
                                text: L10n.smartQualityHint
                            }
                            Repeater {
                                model: [L10n.qualityAuto, L10n.qualityLow, L10n.qualityMedium, L10n.qualityHigh]
                                delegate: MenuItem {
                                    required property int index
                                    required property string modelData
                                    objectName: "quality-" + index
                                    text: modelData
                                    checkable: true
                                    checked: root.vm.quality === index
                                    onTriggered: root.vm.setQuality(index)
                                }
                            }
                        }
                    }
                    ToolButton {
                        id: moreButton
                        objectName: "multiscreen-more"
                        text: IconGlyphs.glyph("more_vert")
                        font.pixelSize: 20
                        ToolTip.visible: hovered && !moreMenu.visible
                        ToolTip.text: L10n.more
                        onClicked: moreMenu.open()

                        AppMenu {
                            id: moreMenu
                            objectName: "moreMenu"
                            // Opens under its button, aligned to the button's end edge, inside the window.
                            x: moreButton.mirrored ? 0 : moreButton.width - width
                            // As wide as its entries, at most the window: longer ones wrap.
                            width: Math.min(Math.max(implicitWidth, singleEntry.implicitWidth, multipleEntry.implicitWidth,
                                                     rememberEntry.implicitWidth), root.width - 16)
                            y: moreButton.height
                            margins: 8
                            MenuItem {
                                objectName: "muteAll"
                                text: IconGlyphs.glyph("volume_off") + " " + L10n.muteAll
                                onTriggered: root.vm.muteAll()
                            }
                            MenuSeparator {}
                            WrappingMenuItem {
                                id: singleEntry
                                objectName: "single"
                                text: L10n.audioSingle + "\n" + L10n.audioSingleHint
                                checkable: true
                                checked: !root.vm.multipleAudio
                                onTriggered: root.vm.setMultipleAudio(false)
                            }
                            WrappingMenuItem {
                                id: multipleEntry
                                objectName: "multiple"
                                text: L10n.audioMultiple + "\n" + L10n.audioMultipleHint
                                checkable: true
                                checked: root.vm.multipleAudio
                                onTriggered: root.vm.setMultipleAudio(true)
                            }
                            MenuSeparator {}
                            WrappingMenuItem {
                                id: rememberEntry
                                objectName: "remember"
                                text: L10n.rememberMultiScreenLayout
                                checkable: true
                                checked: root.vm.rememberLayout
                                onTriggered: root.vm.toggleRemember()
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "move-banner"
            Layout.fillWidth: true
            visible: root.vm.moving
            implicitHeight: bannerRow.implicitHeight + 12
            color: Qt.rgba(0xF5 / 255, 0xB8 / 255, 0x4C / 255, 0.2)
            RowLayout {
                id: bannerRow
                anchors.fill: parent
                anchors.margins: 6
                Label {
                    Layout.fillWidth: true
                    text: L10n.moveTileHint
                    color: "white"
                }
                Button {
                    objectName: "moveCancel"
                    text: L10n.cancel
                    onClicked: root.vm.cancelMove()
                }
            }
        }

        MultiScreenGrid {
            id: tileGrid
            objectName: "multiscreenGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            focus: true
            vm: root.vm
            onMenuRequested: (index, at) => root.openTileMenu(index, at)
        }
    }

    AppMenu {
        id: tileMenu
        property var entries: []
        objectName: "tileMenuPopup"
        onClosed: root.tileMenuClosed()
        Repeater {
            model: tileMenu.entries
            delegate: MenuItem {
                required property var modelData
                objectName: "tile-menu-" + modelData.id
                height: 48
                text: IconGlyphs.glyph(modelData.glyph) + "  " + modelData.label
                onTriggered: root.menuChoice = modelData.id
            }
        }
    }

    AppDrawer {
        id: tileSheet
        property var entries: []
        objectName: "tileMenu"
        edge: Qt.BottomEdge
        // A sheet of the window's width: the drawer lies on the window, not on the page.
        width: Overlay.overlay ? Overlay.overlay.width : root.width
        height: sheetRows.implicitHeight + 36
        modal: true
        Navigation.firstFocus: sheetEntries.count > 0 ? sheetEntries.itemAt(0) : null
        onClosed: root.tileMenuClosed()

        Rectangle {
            anchors.top: parent.top
            anchors.topMargin: 8
            anchors.horizontalCenter: parent.horizontalCenter
            width: 32
            height: 4
            radius: 2
            color: Theme.colors.outline
        }
        ColumnLayout {
            id: sheetRows
            anchors.fill: parent
            anchors.topMargin: 20
            anchors.bottomMargin: 16
            spacing: 0
            Repeater {
                id: sheetEntries
                model: tileSheet.entries
                // Rows of a sheet, not of a list: each takes the keyboard itself.
                delegate: ItemDelegate {
                    required property var modelData
                    objectName: "tile-menu-" + modelData.id
                    Layout.fillWidth: true
                    focusPolicy: Qt.StrongFocus
                    text: IconGlyphs.glyph(modelData.glyph) + "  " + modelData.label
                    onClicked: {
                        root.menuChoice = modelData.id;
                        tileSheet.close();
                    }
                }
            }
        }
    }

    AppDialog {
        id: bandwidthWarning
        objectName: "bandwidthWarning"
        modal: true
        anchors.centerIn: parent
        title: L10n.bandwidthWarningTitle
        Navigation.firstFocus: understood
        // The keyboard goes back to what opened it (the layout list's button, or the tile a digit was typed on).
        onClosed: root.vm.closeBandwidthWarning(dontShow.checked)

        ColumnLayout {
            spacing: 12
            Label {
                Layout.maximumWidth: 360
                text: L10n.bandwidthWarningBody
                wrapMode: Text.WordWrap
            }
            CheckBox {
                id: dontShow
                objectName: "bandwidth-dont-show"
                text: L10n.dontShowAgain
            }
            Button {
                id: understood
                objectName: "bandwidthUnderstood"
                Layout.alignment: Qt.AlignRight
                text: L10n.iUnderstand
                onClicked: bandwidthWarning.close()
            }
        }
    }

    ChannelPicker {
        id: picker
        vm: root.vm
        onClosed: root.vm.focusSelected()
    }
}
