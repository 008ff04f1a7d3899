pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The PIN prompt: finished(true) only after a matching entry; Cancel, Escape
// and a click outside give finished(false).
AppDialog {
    id: root

    property PinPromptViewModel prompt: PinPromptViewModel {}
    // Set by callers that create the dialog for one prompt.
    property bool destroyOnClose: false
    property bool succeeded: false

    signal finished(bool unlocked)

    objectName: "pinDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    contentWidth: 300
    modal: true
    title: root.prompt.displayTitle
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Navigation.firstFocus: field
    onClosed: {
        root.finished(root.succeeded)
        if (root.destroyOnClose)
            root.destroy()
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: 6

        TextField {
            id: field
            objectName: "pinField"
            Layout.fillWidth: true
            focus: true
            echoMode: TextInput.Password
            passwordCharacter: "\u2022"
            maximumLength: root.prompt.maxLength
            inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                              | Qt.ImhNoAutoUppercase
            Accessible.name: root.prompt.displayTitle
            onAccepted: root.prompt.check(field.text)
        }
        Label {
            objectName: "pinError"
            visible: text !== ""
            textFormat: Text.PlainText
            text: root.prompt.errorText
            color: Theme.colors.error
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "cancelButton"
            text: L10n.cancel
            flat: true
            onClicked: root.close()
        }
        Button {
            objectName: "unlockButton"
            text: L10n.unlock
            highlighted: true
            onClicked: root.prompt.check(field.text)
        }
    }

    Connections {
        target: root.prompt
        function onUnlocked() {
            root.succeeded = true
            root.close()
        }
        function onWrongPin() {
            field.clear()
        }
    }
}
