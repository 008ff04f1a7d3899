import QtQuick
import QtQuick.Controls
import Kelv

// Asks for a custom group's name. `nameEntered` carries the text as typed (the
// view model trims it); cancelling or dismissing emits `cancelled`.
AppDialog {
    id: root

    signal nameEntered(string name)
    signal cancelled

    objectName: "groupNamePrompt"
    title: L10n.newGroupTitle
    modal: true
    anchors.centerIn: parent
    Navigation.firstFocus: field
    onVisibleChanged: if (visible) field.text = ""
    onRejected: root.cancelled()

    TextField {
        id: field
        objectName: "groupNameField"
        implicitWidth: 280
        placeholderText: L10n.groupNameHint
        onAccepted: {
            root.nameEntered(text)
            root.close()
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "groupNameCancel"
            text: L10n.cancel
            flat: true
            onClicked: root.reject()
        }
        Button {
            objectName: "groupNameCreate"
            text: L10n.create
            flat: true
            onClicked: {
                root.nameEntered(field.text)
                root.close()
            }
        }
    }
}
