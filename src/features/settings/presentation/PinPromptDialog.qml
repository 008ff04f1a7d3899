import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// Asks for the parental PIN; a wrong one clears the field and says so, as
// often as needed. Cancelling or dismissing counts as a wrong answer.
Dialog {
    id: root

    required property ParentalSettingsViewModel viewModel

    objectName: "pinPromptDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 340
    modal: true
    title: root.viewModel.pinPromptTitle
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: field.forceActiveFocus()
    onClosed: {
        field.clear()
        root.viewModel.cancelPin()
    }

    Connections {
        target: root.viewModel
        function onPinPromptRequested() { root.open() }
        function onPinPromptClosed() { root.close() }
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: 8

        PinField {
            id: field
            objectName: "pinPromptField"
            Layout.fillWidth: true
            maximumLength: root.viewModel.pinMaxLength
            onAccepted: unlockButton.clicked()
        }
        Label {
            objectName: "pinPromptError"
            Layout.fillWidth: true
            visible: root.viewModel.pinError !== ""
            text: root.viewModel.pinError
            color: Theme.colors.error
        }
    }

    footer: DialogButtonBox {
        Button {
            text: L10n.cancel
            flat: true
            onClicked: root.close()
        }
        Button {
            id: unlockButton
            objectName: "unlockButton"
            text: L10n.unlock
            flat: true
            onClicked: if (!root.viewModel.submitPin(field.text)) field.clear()
        }
    }
}
