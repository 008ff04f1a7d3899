pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The frame of the movie and series pages: the states before the item shows
// (loading, failure, missing, locked), then one scrolling column under a
// 280-pixel header of the item's artwork with the way back.
FocusScope {
    id: root

    // The page's MovieDetailViewModel or SeriesDetailViewModel.
    required property DetailViewModel detail
    required property string fallbackIcon
    required property string missingTitle
    default property alias content: column.data
    // What takes the keyboard once the item shows: its play button; without
    // one shown, the way back.
    property Item firstControl: null

    focus: true
    // Escape and Back leave as the back button does: to the page it was
    // opened over, else to its grid.
    Navigation.onBack: root.detail.back()
    Navigation.firstFocus: root.firstControl && root.firstControl.visible ? root.firstControl : backButton as Item

    BusyIndicator {
        anchors.centerIn: parent
        visible: root.detail.status === "loading"
        running: visible
    }
    FailureView {
        anchors.fill: parent
        shown: root.detail.status === "error"
        failure: root.detail.failure
        onRetry: root.detail.retry()
    }
    EmptyState {
        objectName: "detailMissing"
        anchors.fill: parent
        visible: root.detail.status === "missing"
        icon: root.fallbackIcon
        title: root.missingTitle
        body: L10n.notAvailableFromProvider
    }
    EmptyState {
        objectName: "detailLocked"
        anchors.fill: parent
        visible: root.detail.status === "locked"
        icon: "lock"
        title: L10n.lockedHidden
        actionLabel: root.detail.canUnlock ? L10n.unlock : ""
        action: () => root.detail.unlock()
    }

    Connections {
        target: root.detail
        function onPinPromptRequested(pinHash: string) {
            const dialog = pinDialog.createObject(root) as PinDialog
            dialog.prompt.pinHash = pinHash
            dialog.prompt.title = L10n.parentalPin
            dialog.finished.connect(unlocked => root.detail.answerPin(unlocked))
            dialog.open()
        }
    }
    Component {
        id: pinDialog
        PinDialog {
            destroyOnClose: true
        }
    }

    Flickable {
        id: flick
        objectName: "detailScroll"
        anchors.fill: parent
        visible: root.detail.status === "ready"
        // Up and Down run through its controls, scrolling each into view.
        Navigation.rows: true
        clip: true
        contentWidth: width
        contentHeight: header.height + column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Item {
            id: header
            width: flick.width
            height: 280

            ContentImage {
                anchors.fill: parent
                source: root.detail.heroImage
                fallbackIcon: root.fallbackIcon
            }
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "transparent" }
                    GradientStop { position: 1.0; color: Theme.colors.background }
                }
            }
            RoundButton {
                id: backButton
                objectName: "detailBack"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.margins: 16
                text: IconGlyphs.glyph("arrow_back", L10n.isRightToLeft)
                font.pixelSize: 20
                ToolTip.text: L10n.back
                ToolTip.visible: hovered
                onClicked: root.detail.back()
            }
        }

        ColumnLayout {
            id: column
            y: header.height - 40
            x: 32
            width: flick.width - 64
            spacing: 12
        }
    }
}
