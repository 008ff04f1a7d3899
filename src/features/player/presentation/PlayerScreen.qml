pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The full-window player page: the video, its status layers and the
// controls overlay. Keys reach the page's key map before the focused control.
FocusScope {
    id: root

    readonly property PlayerScreenModel model: screen

    focus: true

    PlayerScreenModel {
        id: screen
        page: root
        controls: overlay
        onSleepDialogRequested: sleepDialog.open()
        onTracksRequested: trackSheet.open()
        onDiagnosticsRequested: infoSheet.open()
        onNotice: message => {
            toast.text = message
            toast.open()
        }
    }

    // An arrow key that no control took moves the focus along the controls,
    // round from the last to the first: the page is a few controls over a picture.
    Navigation.rows: true
    Navigation.across: true
    Navigation.wraps: true

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    VideoViewport {
        anchors.fill: parent
        model: screen.viewport
        player: screen.player
    }

    BusyIndicator {
        objectName: "player-spinner"
        anchors.centerIn: parent
        running: screen.showSpinner
        visible: running
    }

    Rectangle {
        objectName: "retry-banner"
        visible: screen.showRetryBanner
        anchors.top: parent.top
        anchors.topMargin: 64
        anchors.horizontalCenter: parent.horizontalCenter
        width: retryRow.implicitWidth + 32
        height: retryRow.implicitHeight + 16
        radius: height / 2
        color: "#DD000000"

        RowLayout {
            id: retryRow
            anchors.centerIn: parent
            spacing: 12
            BusyIndicator {
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                running: parent.visible
            }
            Label {
                textFormat: Text.PlainText
                text: screen.retryText
                color: "white"
            }
        }
    }

    Rectangle {
        objectName: "error-view"
        visible: screen.showError
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.87)
        Navigation.firstFocus: tryAgain
        // Playing again: the keyboard leaves its hidden buttons for the page, as on a player just opened.
        onVisibleChanged: {
            if (!visible && (tryAgain.activeFocus || errorBack.activeFocus)) {
                tryAgain.focus = false
                errorBack.focus = false
                root.forceActiveFocus()
            }
        }

        ColumnLayout {
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 440)
            spacing: 12

            Label {
                Layout.alignment: Qt.AlignHCenter
                text: IconGlyphs.glyph("cloud_off")
                color: "white"
                font.pixelSize: 56
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: L10n.playbackFailedTitle
                color: "white"
                font.pixelSize: 24
                font.bold: true
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: screen.errorText
                color: "white"
                opacity: 0.8
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 12
                spacing: 12
                Button {
                    id: tryAgain
                    objectName: "try-again"
                    text: IconGlyphs.glyph("refresh") + "  " + L10n.tryAgain
                    highlighted: true
                    onClicked: screen.retry()
                }
                Button {
                    id: errorBack
                    objectName: "error-back"
                    text: L10n.back
                    onClicked: screen.exit()
                }
            }
        }
    }

    Rectangle {
        objectName: "number-box"
        visible: screen.numberText !== ""
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 48
        width: numberLabel.implicitWidth + 40
        height: numberLabel.implicitHeight + 16
        radius: 12
        color: "#CC000000"

        Label {
            id: numberLabel
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: screen.numberText
            color: "white"
            font.pixelSize: 48
            font.bold: true
        }
    }

    PlayerAdBanner {
        anchors.fill: parent
        bottomOffset: screen.bannerOffset
    }

    PlayerOverlay {
        id: overlay
        anchors.fill: parent
        screen: screen
        // Hidden, a click where a control sits only shows it (the page's
        // model sees the click first); the pointer moving shows it too, so
        // a click that comes with the pointer acts at once.
        // Playback failed: the error view's own buttons, nothing over them.
        visible: !screen.showError
        opacity: screen.overlayVisible ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 220 }
        }
    }

    TrackSelectorSheet {
        id: trackSheet
        model: screen.tracks
        onClosed: screen.popupClosed()
    }

    SleepTimerDialog {
        id: sleepDialog
        options: screen.sleepOptions
        onChosen: minutes => screen.setSleepTimer(minutes)
        onClosed: screen.popupClosed()
    }

    StreamInfoSheet {
        id: infoSheet
        rows: screen.overlay.diagnostics
        onClosed: screen.popupClosed()
    }

    ToolTip {
        id: toast
        x: (root.width - width) / 2
        y: root.height - height - 96
        timeout: 3000
    }
}
