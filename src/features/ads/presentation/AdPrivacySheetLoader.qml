import QtQuick
import QtQuick.Controls
import Kelv

// Makes the advertising-and-privacy sheet only when it is first asked for,
// and shows its messages at the bottom of the window.
Loader {
    id: root

    active: false
    sourceComponent: AdPrivacySheet {
        onMessage: text => {
            toastText.text = text
            toast.open()
        }
    }
    onLoaded: {
        root.item.parent = root.Overlay.overlay
        root.item.open()
    }

    function show() {
        if (root.item)
            root.item.open()
        else
            root.active = true
    }

    Popup {
        id: toast
        objectName: "ad-privacy-message"
        parent: root.Overlay.overlay
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? parent.height - height - 24 : 0
        padding: 12
        closePolicy: Popup.NoAutoClose
        onOpened: hideTimer.restart()
        background: Rectangle {
            radius: 8
            color: Theme.colors.raisedSurface
            border.color: Theme.colors.outline
        }
        contentItem: Label {
            id: toastText
            color: Theme.colors.text
        }
        Timer {
            id: hideTimer
            interval: 4000
            onTriggered: toast.close()
        }
    }
}
