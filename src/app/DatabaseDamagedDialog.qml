import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// Says once that the data file is damaged and what to do: opens by itself at
// the first damage met, above whatever page is showing.
AppDialog {
    id: root

    readonly property alias notice: notice

    objectName: "databaseDamagedDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, parent ? parent.width - 32 : 480)
    modal: true
    title: L10n.databaseDamagedTitle
    closePolicy: Popup.CloseOnEscape
    // Opens once it has a window to open in.
    readonly property bool due: notice.pending && root.parent !== null
    onDueChanged: if (due && !visible) open()
    Component.onCompleted: if (due) open()
    onClosed: if (notice.pending) notice.dismiss()

    DatabaseNotice {
        id: notice
    }

    ColumnLayout {
        width: root.availableWidth

        Label {
            objectName: "databaseDamagedMessage"
            Layout.fillWidth: true
            text: L10n.databaseDamagedMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "databaseDamagedClose"
            text: L10n.close
            flat: true
            onClicked: root.close()
        }
        Button {
            objectName: "databaseDamagedRefresh"
            text: L10n.refreshPlaylists
            flat: true
            onClicked: {
                notice.refreshPlaylists()
                root.close()
            }
        }
    }
}
