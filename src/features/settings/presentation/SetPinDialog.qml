import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// New PIN and confirmation; Save closes only for a PIN of at least four
// characters typed the same twice, and otherwise does nothing.
AppDialog {
    id: root

    required property ParentalSettingsViewModel viewModel

    objectName: "setPinDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 360
    modal: true
    title: L10n.parentalPin
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Navigation.firstFocus: newPin
    onClosed: {
        newPin.clear()
        confirmPin.clear()
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: 8

        // Labels stay above the fields: a placeholder would vanish while typing.
        Label {
            text: L10n.newPin
            font: Theme.text.labelMedium.font
            color: Theme.colors.secondaryText
        }
        PinField {
            id: newPin
            objectName: "newPinField"
            Layout.fillWidth: true
            maximumLength: root.viewModel.pinMaxLength
            Accessible.name: L10n.newPin
        }
        Label {
            Layout.topMargin: 8
            text: L10n.confirmPin
            font: Theme.text.labelMedium.font
            color: Theme.colors.secondaryText
        }
        PinField {
            id: confirmPin
            objectName: "confirmPinField"
            Layout.fillWidth: true
            maximumLength: root.viewModel.pinMaxLength
            Accessible.name: L10n.confirmPin
            onAccepted: saveButton.clicked()
        }
    }

    footer: DialogButtonBox {
        Button {
            text: L10n.cancel
            flat: true
            onClicked: root.close()
        }
        Button {
            id: saveButton
            objectName: "savePinButton"
            text: L10n.save
            flat: true
            onClicked: if (root.viewModel.savePin(newPin.text, confirmPin.text)) root.close()
        }
    }
}
