import QtQuick
import QtQuick.Controls
import Kelv

// One text field starting with the current name; Rename hands the text over.
AppDialog {
    id: root

    property string currentName
    signal renamed(string name)

    objectName: "renameDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, parent ? parent.width - 32 : 420)
    modal: true
    title: L10n.renamePlaylist
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Navigation.firstFocus: field
    onVisibleChanged: {
        if (!visible)
            return
        field.text = root.currentName
        field.selectAll()
    }
    onClosed: field.clear()

    TextField {
        id: field
        objectName: "renameField"
        width: root.availableWidth
        onAccepted: renameButton.clicked()
    }

    footer: DialogButtonBox {
        Button {
            text: L10n.cancel
            flat: true
            onClicked: root.close()
        }
        Button {
            id: renameButton
            objectName: "renameButton"
            text: L10n.rename
            flat: true
            onClicked: {
                root.renamed(field.text)
                root.close()
            }
        }
    }
}
