import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kelv

// Asks before a deletion; only the red Delete button confirms.
Dialog {
    id: root

    property string body
    signal confirmed

    objectName: "confirmDeleteDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, parent ? parent.width - 32 : 420)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Label {
        width: root.availableWidth
        textFormat: Text.PlainText
        text: root.body
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        Button {
            objectName: "cancelButton"
            text: L10n.cancel
            flat: true
            onClicked: root.close()
        }
        Button {
            objectName: "deleteButton"
            text: L10n.delete_
            highlighted: true
            Material.accent: "#EF5A6F"
            onClicked: {
                root.close()
                root.confirmed()
            }
        }
    }
}
