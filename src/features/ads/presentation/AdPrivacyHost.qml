import QtQuick
import QtQuick.Controls
import Kelv

// The advertising-and-privacy sheet with its message, laid on the window.
// It belongs to no slot, so it stays open when the ads it was opened from go.
Item {
    id: host

    function open() {
        sheet.open()
    }

    AdPrivacySheet {
        id: sheet
        parent: host.parent
        onMessage: text => {
            toast.messageText = text
            toast.open()
        }
        onClosed: if (!toast.visible) host.destroy()
    }

    AppPopup {
        id: toast

        property string messageText

        objectName: "ad-privacy-message"
        parent: host.parent
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? parent.height - height - 24 : 0
        padding: 12
        closePolicy: Popup.NoAutoClose
        onOpened: hideTimer.restart()
        onClosed: if (!sheet.visible) host.destroy()
        background: Rectangle {
            radius: 8
            color: Theme.colors.raisedSurface
            border.color: Theme.colors.outline
        }
        contentItem: Label {
            text: toast.messageText
            textFormat: Text.PlainText
            color: Theme.colors.text
        }
        Timer {
            id: hideTimer
            interval: 4000
            onTriggered: toast.close()
        }
    }
}
