import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kelv

// Asks before a deletion; only the red Delete button confirms.
AppDialog {
    id: root

    property string body
    signal confirmed

    objectName: "confirmDeleteDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    // The text's width comes from the window, not from the dialog's own
    // geometry, which a title lays out again while the height is worked out
    // (a binding loop).
    readonly property real boxWidth: Math.min(420, parent ? parent.width - 32 : 420)

    width: root.boxWidth
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Cancel first: Enter straight away keeps what it would delete.
    Navigation.firstFocus: cancel

    Label {
        width: root.boxWidth - root.leftPadding - root.rightPadding
        textFormat: Text.PlainText
        text: root.body
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        Button {
            id: cancel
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
