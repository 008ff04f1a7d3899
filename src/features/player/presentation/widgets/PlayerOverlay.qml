pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The controls layer: the top bar, then either one large play/pause control
// (live) or the seek bar and control row (everything else).
FocusScope {
    id: root

    required property PlayerScreenModel screen
    readonly property PlayerOverlayModel model: screen.overlay

    focus: true

    Binding {
        target: root.model
        property: "pageWidth"
        value: root.width
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: topBar.implicitHeight + 48
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.75) }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    RowLayout {
        id: topBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 8
        spacing: 12

        OverlayIconButton {
            tipAllowed: root.screen.overlayVisible
            objectName: "player-back"
            iconName: "arrow_back"
            tooltip: L10n.back
            onClicked: root.model.back()
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "player-title"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.model.title
                // Set, so that it follows the page's direction, not the title's.
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                maximumLineCount: 1
                color: "white"
                font.pixelSize: 20
                font.bold: true
            }
            Label {
                objectName: "player-now-next"
                Layout.fillWidth: true
                visible: root.model.nowNext !== ""
                textFormat: Text.PlainText
                text: root.model.nowNext
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                maximumLineCount: 1
                color: "white"
                opacity: 0.7
            }
        }
        Rectangle {
            objectName: "live-badge"
            visible: root.model.live
            implicitWidth: liveLabel.implicitWidth + 16
            implicitHeight: liveLabel.implicitHeight + 6
            radius: height / 2
            color: "#EF5A6F"
            Label {
                id: liveLabel
                anchors.centerIn: parent
                text: L10n.liveBadge
                color: "white"
                font.bold: true
            }
        }
        Label {
            objectName: "zoom-badge"
            visible: root.model.zoomBadge !== ""
            textFormat: Text.PlainText
            text: root.model.zoomBadge
            color: "white"
        }
        OverlayIconButton {
            // No tooltip beside the button's own open menu.
            tipAllowed: root.screen.overlayVisible && !moreMenu.visible
            objectName: "player-more"
            iconName: "more_vert"
            tooltip: L10n.more
            onClicked: moreMenu.popup(this, 0, height)
            OptionMenu {
                id: moreMenu
                objectName: "player-more-menu"
                entries: root.model.moreMenu
                onChosen: value => root.model.chooseMore(value)
                onOpened: root.screen.menuOpened()
                onClosed: root.screen.menuClosed()
            }
        }
    }

    FocusScope {
        anchors.fill: parent
        visible: root.model.live
        focus: root.model.live

        OverlayIconButton {
            tipAllowed: root.screen.overlayVisible
            objectName: "live-play-pause"
            // The page's spinner takes its place while the stream is awaited:
            // no stop for the keys or the pointer then either.
            visible: !root.model.waiting
            anchors.centerIn: parent
            iconName: root.model.playing ? "pause" : "play"
            iconSize: 72
            tooltip: root.model.playing ? L10n.pause : L10n.play
            focus: true
            onClicked: root.model.togglePlayPause()
        }
    }

    FocusScope {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: bottomBar.implicitHeight + 40
        visible: !root.model.live
        focus: !root.model.live

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.8) }
            }
        }

        ColumnLayout {
            id: bottomBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.bottomMargin: 8
            spacing: 4

            RowLayout {
                visible: root.model.hasDuration
                spacing: 12
                Label {
                    textFormat: Text.PlainText
                    text: root.model.positionLabel
                    color: "white"
                }
                Slider {
                    objectName: "seek-slider"
                    Layout.fillWidth: true
                    from: 0
                    to: root.model.duration
                    value: root.model.position
                    onMoved: root.model.seekTo(value)
                }
                Label {
                    textFormat: Text.PlainText
                    text: root.model.durationLabel
                    color: "white"
                }
            }

            RowLayout {
                spacing: 4
                OverlayIconButton {
                    tipAllowed: root.screen.overlayVisible
                    visible: root.model.hasDuration
                    iconName: "replay_10"
                    tooltip: L10n.back10
                    onClicked: root.model.seekBy(-10000)
                }
                OverlayIconButton {
                    tipAllowed: root.screen.overlayVisible
                    objectName: "play-pause"
                    iconName: root.model.playing ? "pause" : "play"
                    iconSize: 44
                    tooltip: root.model.playing ? L10n.pause : L10n.play
                    focus: true
                    onClicked: root.model.togglePlayPause()
                }
                OverlayIconButton {
                    tipAllowed: root.screen.overlayVisible
                    visible: root.model.hasDuration
                    iconName: "forward_30"
                    tooltip: L10n.forward30
                    onClicked: root.model.seekBy(30000)
                }
                Item { Layout.fillWidth: true }
                OverlayIconButton {
                    tipAllowed: root.screen.overlayVisible
                    objectName: "restart-program"
                    visible: root.model.showRestart
                    iconName: "restart"
                    tooltip: L10n.restartProgram
                    onClicked: root.model.restartProgram()
                }
                ToolButton {
                    objectName: "player-speed"
                    visible: !root.model.compact
                    text: root.model.speedLabel
                    contentItem: Label {
                        textFormat: Text.PlainText
                        text: root.model.speedLabel
                        color: "white"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    ToolTip.visible: hovered && root.screen.overlayVisible && !speedMenu.visible
                    ToolTip.text: L10n.playbackSpeed
                    onClicked: speedMenu.popup(this, 0, -speedMenu.height)
                    OptionMenu {
                        id: speedMenu
                        objectName: "speed-menu"
                        entries: root.model.speedMenu
                        onChosen: value => root.model.chooseSpeed(value)
                        onOpened: root.screen.menuOpened()
                        onClosed: root.screen.menuClosed()
                    }
                }
                OverlayIconButton {
                    tipAllowed: root.screen.overlayVisible && !displayMenu.visible
                    objectName: "player-display-menu"
                    iconName: "aspect_ratio"
                    tooltip: L10n.displayMode
                    onClicked: displayMenu.popup(this, 0, -displayMenu.height)
                    OptionMenu {
                        id: displayMenu
                        objectName: "display-menu"
                        entries: root.model.displayMenu
                        onChosen: value => root.model.chooseDisplay(value)
                        onOpened: root.screen.menuOpened()
                        onClosed: root.screen.menuClosed()
                    }
                }
                OverlayIconButton {
                    tipAllowed: root.screen.overlayVisible
                    objectName: "player-tracks"
                    iconName: "subtitles"
                    tooltip: L10n.audioAndSubtitles
                    onClicked: root.model.openTracks()
                }
                OverlayIconButton {
                    tipAllowed: root.screen.overlayVisible
                    objectName: "player-volume"
                    iconName: root.model.volumeIcon
                    tooltip: root.model.muted ? L10n.unmute : L10n.mute
                    onClicked: root.model.toggleMute()
                }
                Slider {
                    objectName: "volume-slider"
                    visible: !root.model.compact
                    Layout.preferredWidth: 90
                    from: 0
                    to: 1
                    value: root.model.volume
                    onMoved: root.model.setVolume(value)
                }
                OverlayIconButton {
                    tipAllowed: root.screen.overlayVisible
                    objectName: "player-fullscreen"
                    iconName: root.model.fullscreen ? "fullscreen_exit" : "fullscreen"
                    tooltip: root.model.fullscreen ? L10n.exitFullscreen : L10n.fullscreen
                    onClicked: root.model.toggleFullscreen()
                }
            }
        }
    }
}
