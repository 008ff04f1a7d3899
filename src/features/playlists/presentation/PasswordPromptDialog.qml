import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// Asks again for a panel password the system keychain could not keep; opens
// by itself when a refresh finds none, above whatever page is showing.
AppDialog {
    id: root

    readonly property alias viewModel: vm

    objectName: "passwordPromptDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 32 : 440)
    modal: true
    title: L10n.passwordNeeded
    closePolicy: Popup.CloseOnEscape
    Component.onCompleted: if (vm.pending) open()
    Navigation.firstFocus: field
    onClosed: {
        field.clear()
        if (vm.pending)
            vm.dismiss()
    }

    PasswordPromptViewModel {
        id: vm
    }

    Connections {
        target: vm
        function onChanged() {
            if (vm.pending && !root.visible)
                root.open()
            else if (!vm.pending && root.visible)
                root.close()
        }
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: vm.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        TextField {
            id: field
            objectName: "passwordPromptField"
            Layout.fillWidth: true
            placeholderText: L10n.fieldPassword
            echoMode: TextInput.Password
            enabled: !vm.busy
            onAccepted: saveButton.clicked()
        }
        Label {
            objectName: "passwordPromptError"
            Layout.fillWidth: true
            visible: text !== ""
            text: vm.error
            textFormat: Text.PlainText
            color: Theme.colors.error
            wrapMode: Text.Wrap
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "passwordPromptCancel"
            text: L10n.cancel
            flat: true
            onClicked: root.close()
        }
        Button {
            id: saveButton
            objectName: "passwordPromptSave"
            text: L10n.saveAndRefresh
            flat: true
            enabled: field.text !== "" && !vm.busy
            onClicked: vm.submit(field.text)
        }
    }
}
