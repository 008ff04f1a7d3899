pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Kelv

// One slot of the multi-screen grid: its video, status layers, the name chip,
// the mute badge and, on demand, the controls overlay.
FocusScope {
    id: tile

    required property MultiScreenViewModel vm
    required property int slotIndex
    required property bool hasChannel
    required property string channelName
    required property bool muted
    required property real volume
    required property bool loading
    required property bool failed
    required property bool selected
    required property bool moveTarget
    required property bool maximized
    required property MediaPlayerService player
    required property string accessibleName
    property bool compact: false
    property bool controlsVisible: false
    // How long the controls stay after their last use.
    property int controlsHideMs: 4000

    signal menuRequested(point at)

    function showControls() {
        hideTimer.restart();
        controlsVisible = true;
    }
    function hideControls() {
        hideTimer.stop();
        // A control that had the keyboard leaves it to the tile: Qt would
        // hand it back to the control as the pointer shows them again.
        for (let i = 0; i < controlRow.children.length; ++i)
            controlRow.children[i].focus = false;
        controlsVisible = false;
    }

    objectName: "tile-" + slotIndex

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.selected: selected

    Keys.onPressed: event => {
        if (!event.isAutoRepeat && tile.vm.tileKey(tile.slotIndex, event.key))
            event.accepted = true;
    }
    onActiveFocusChanged: {
        if (activeFocus)
            tile.vm.tileFocused(tile.slotIndex);
    }

    Connections {
        target: tile.vm
        function onControlsShown(index: int) {
            if (index === tile.slotIndex)
                tile.showControls();
        }
        function onControlsToggled(index: int) {
            if (index !== tile.slotIndex)
                return;
            if (tile.controlsVisible) {
                tile.hideControls();
            } else {
                tile.showControls();
                // The keyboard goes on to the mute button: Enter or Space then toggles the sound.
                if (tile.activeFocus)
                    muteButton.forceActiveFocus();
            }
        }
    }

    Timer {
        id: hideTimer
        interval: tile.controlsHideMs
        onTriggered: tile.hideControls()
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        color: "black"
        radius: tile.compact ? 4 : 8
        clip: true
        border.width: tile.selected ? 2 : 1
        border.color: tile.moveTarget ? "#F5B84C" : tile.selected ? Qt.rgba(0x5C / 255, 0xC8 / 255, 0xF5 / 255, 0.9) : Qt.rgba(1, 1, 1, 0.08)
        Behavior on border.color {
            ColorAnimation {
                duration: 120
            }
        }

        VideoHost {
            anchors.fill: parent
            anchors.margins: frame.border.width
            visible: tile.hasChannel
            player: tile.hasChannel ? tile.player : null
        }

        Column {
            objectName: "emptySlot"
            anchors.centerIn: parent
            visible: !tile.hasChannel
            spacing: 4
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: IconGlyphs.glyph("add")
                font.pixelSize: tile.compact ? 28 : 40
                color: Qt.rgba(1, 1, 1, 0.7)
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !tile.compact
                text: L10n.addChannel
                color: "white"
                font.weight: Font.DemiBold
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !tile.compact
                text: L10n.emptySlotHint
                font.pixelSize: 12
                color: Qt.rgba(1, 1, 1, 0.54)
                horizontalAlignment: Text.AlignHCenter
            }
        }

        BusyIndicator {
            anchors.centerIn: parent
            width: 28
            height: 28
            visible: tile.hasChannel && tile.loading
            running: visible
        }

        Rectangle {
            objectName: "errorOverlay"
            anchors.fill: parent
            visible: tile.hasChannel && tile.failed
            color: Qt.rgba(0, 0, 0, 0.87)
            Column {
                anchors.centerIn: parent
                spacing: 8
                scale: Math.min(1, (tile.width - 16) / Math.max(1, implicitWidth), (tile.height - 16) / Math.max(1, implicitHeight))
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: IconGlyphs.glyph("cloud_off")
                    font.pixelSize: 28
                    color: Qt.rgba(1, 1, 1, 0.54)
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: L10n.streamFailed
                    color: "white"
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    Button {
                        objectName: "tile-retry"
                        text: L10n.retry
                        highlighted: true
                        onClicked: tile.vm.retry(tile.slotIndex)
                    }
                    Button {
                        text: L10n.changeChannel
                        flat: true
                        onClicked: tile.vm.pickChannel(tile.slotIndex)
                    }
                }
            }
        }

        Rectangle {
            objectName: "nameChip"
            visible: tile.hasChannel
            // At the start edge: the right in right-to-left.
            anchors.left: parent.left
            anchors.leftMargin: 6
            y: 6
            width: Math.min(nameLabel.implicitWidth + 16, tile.width - 12)
            height: nameLabel.implicitHeight + 6
            radius: QuorvantaRadii.pill
            color: Qt.rgba(0, 0, 0, 0.55)
            Label {
                id: nameLabel
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                // Set, so that it follows the page's direction.
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                text: tile.channelName
                color: "white"
                font.weight: Font.DemiBold
                font.pixelSize: tile.compact ? 10 : 12
                elide: Text.ElideRight
            }
        }

        Rectangle {
            objectName: "audioIndicator"
            visible: tile.hasChannel
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 6
            width: 24
            height: 24
            radius: 12
            color: Qt.rgba(0, 0, 0, 0.55)
            Accessible.name: tile.muted ? L10n.mute : L10n.unmute
            Label {
                objectName: "audioGlyph"
                anchors.centerIn: parent
                text: IconGlyphs.glyph(tile.muted ? "volume_off" : "volume_up")
                font.pixelSize: 16
                color: tile.muted ? Qt.rgba(1, 1, 1, 0.6) : "white"
            }
        }

        Rectangle {
            objectName: "tileControls"
            anchors.fill: parent
            // Laid out while hidden too: a click that comes with the pointer
            // (which shows them) lands on the control it aims at, not on the
            // tile under a row that is still to be placed.
            visible: tile.hasChannel
            opacity: tile.controlsVisible ? 1 : 0
            // Hidden, they take no click: it falls to the tile, which shows
            // them. Any move of the pointer shows them first.
            enabled: tile.controlsVisible
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: "transparent"
                }
                GradientStop {
                    position: 1
                    color: Qt.rgba(0, 0, 0, 0.87)
                }
            }
            Column {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: tile.compact ? 4 : 8
                spacing: 2
                Label {
                    width: parent.width
                    visible: !tile.compact
                    textFormat: Text.PlainText
                    text: tile.channelName
                    horizontalAlignment: Text.AlignLeft
                    color: "white"
                    font.bold: true
                    elide: Text.ElideRight
                }
                Row {
                    id: controlRow
                    objectName: "tileControlRow"
                    // Left and Right along the controls, in the reading direction;
                    // past the last, on to the tile beside.
                    Navigation.across: true
                    // At the start edge, and shrunk towards it when it does not fit.
                    anchors.left: parent.left
                    spacing: 2
                    transformOrigin: LayoutMirroring.enabled ? Item.Right : Item.Left
                    scale: Math.min(1, parent.width / Math.max(1, implicitWidth))
                    ToolButton {
                        id: muteButton
                        objectName: "tile-mute"
                        text: IconGlyphs.glyph(tile.muted ? "volume_off" : "volume_up")
                        font.pixelSize: 20
                        ToolTip.visible: hovered && tile.controlsVisible
                        ToolTip.text: tile.muted ? L10n.unmute : L10n.mute
                        onClicked: {
                            tile.vm.toggleMute(tile.slotIndex);
                            tile.showControls();
                        }
                    }
                    Slider {
                        objectName: "tile-volume"
                        visible: tile.vm.multipleAudio && !tile.compact
                        // Placed at once: until the row's next layout it would
                        // lie over the mute button at its start and take its click.
                        onVisibleChanged: controlRow.forceLayout()
                        width: 120
                        from: 0
                        to: 1
                        value: Math.max(0, Math.min(1, tile.volume))
                        Accessible.name: L10n.messages.volumePercent(Math.round(tile.volume * 100))
                        onMoved: {
                            tile.vm.setVolume(tile.slotIndex, value);
                            tile.showControls();
                        }
                    }
                    Label {
                        visible: tile.vm.multipleAudio && !tile.compact
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: Math.round(tile.volume * 100) + "%"
                        color: Qt.rgba(1, 1, 1, 0.7)
                        font.pixelSize: 12
                    }
                    ToolButton {
                        objectName: "tile-maximize"
                        text: IconGlyphs.glyph(tile.maximized ? "close_fullscreen" : "open_in_full")
                        font.pixelSize: 20
                        ToolTip.visible: hovered && tile.controlsVisible
                        ToolTip.text: tile.maximized ? L10n.exitMaximize : L10n.maximize
                        onClicked: {
                            tile.hideControls();
                            tile.vm.toggleMaximize(tile.slotIndex);
                        }
                    }
                    ToolButton {
                        objectName: "tile-change"
                        text: IconGlyphs.glyph("swap")
                        font.pixelSize: 20
                        ToolTip.visible: hovered && tile.controlsVisible
                        ToolTip.text: L10n.changeChannel
                        onClicked: {
                            tile.hideControls();
                            tile.vm.pickChannel(tile.slotIndex);
                        }
                    }
                    ToolButton {
                        objectName: "tile-more"
                        text: IconGlyphs.glyph("more_vert")
                        font.pixelSize: 20
                        ToolTip.visible: hovered && tile.controlsVisible
                        ToolTip.text: L10n.more
                        onClicked: {
                            tile.hideControls();
                            tile.menuRequested(Qt.point(-1, -1));
                        }
                    }
                }
            }
        }
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: (eventPoint, button) => {
            tile.forceActiveFocus();
            tile.vm.activate(tile.slotIndex, eventPoint.device.type === PointerDevice.Mouse);
        }
        onDoubleTapped: {
            if (tile.hasChannel)
                tile.vm.toggleMaximize(tile.slotIndex);
        }
        onLongPressed: tile.menuRequested(Qt.point(-1, -1))
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => tile.menuRequested(tile.mapToItem(null, eventPoint.position))
    }
    HoverHandler {
        id: hover
        // Where the pointer last moved: a playing video brings a hover event
        // at the same place with every frame it draws.
        property point movedTo
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: {
            if (hovered && tile.hasChannel)
                tile.showControls();
            else if (!hovered)
                tile.hideControls();
        }
        // Any move over the tile, not only coming in, brings them back.
        onPointChanged: {
            const at = point.scenePosition;
            if (at.x === movedTo.x && at.y === movedTo.y)
                return;
            movedTo = at;
            if (hovered && tile.hasChannel)
                tile.showControls();
        }
    }
    WheelHandler {
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: event => {
            if (!tile.hasChannel)
                return;
            tile.vm.wheel(tile.slotIndex, event.angleDelta.y);
            tile.showControls();
        }
    }
}
