pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// Creates a profile, or edits the one named by editor.profileId. Closes
// after a save with finished(true); a failed save keeps it open with the
// reason shown.
AppDialog {
    id: root

    property ProfileEditorViewModel editor: ProfileEditorViewModel {}
    // Set by callers that create the dialog for one editor.
    property bool destroyOnClose: false
    property bool succeeded: false

    signal finished(bool saved)

    objectName: "profileDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    contentWidth: 380
    modal: true
    title: root.editor.title
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Navigation.firstFocus: nameField
    onClosed: {
        root.finished(root.succeeded)
        if (root.destroyOnClose)
            root.destroy()
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: 4

        Label {
            text: L10n.fieldName
            font: Theme.text.labelMedium.font
        }
        TextField {
            id: nameField
            objectName: "nameField"
            Layout.fillWidth: true
            focus: true
            text: root.editor.name
            maximumLength: root.editor.maxNameLength
            Accessible.name: L10n.fieldName
            onTextEdited: root.editor.name = nameField.text
            onAccepted: root.editor.save()
        }

        // In rows: Up and Down go to the avatar above and below.
        GridView {
            id: avatars
            objectName: "avatarChoice"
            readonly property int columns: Math.max(1, Math.floor(width / cellWidth))
            Layout.topMargin: 16
            Layout.fillWidth: true
            Layout.preferredHeight: Math.ceil(count / columns) * cellHeight
            cellWidth: 58
            cellHeight: 58
            interactive: false
            // The keyboard comes in on the chosen one.
            currentIndex: root.editor.avatarStyle
            model: 8
            Navigation.grid: true

            delegate: Focusable {
                id: choice

                required property int index

                objectName: "avatar" + choice.index
                width: 50
                height: 50
                radius: 16
                scaleOnFocus: true
                label: L10n.messages.avatarLabel(choice.index + 1)
                onTapped: {
                    root.editor.avatarIndex = choice.index
                    avatars.currentIndex = choice.index
                }

                // Only the picture of one not chosen is dimmed, not its focus ring.
                ProfileAvatar {
                    objectName: "avatarPicture"
                    size: 44
                    avatarIndex: choice.index
                    opacity: root.editor.avatarStyle === choice.index ? 1 : 0.45
                }
            }
        }

        RowLayout {
            Layout.topMargin: 16
            Layout.fillWidth: true

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    text: L10n.kidsProfile
                    font: Theme.text.titleSmall.font
                }
                Label {
                    Layout.fillWidth: true
                    text: L10n.kidsProfileHint
                    wrapMode: Text.Wrap
                    font: Theme.text.bodySmall.font
                    color: Theme.colors.secondaryText
                }
            }
            Switch {
                objectName: "kidsSwitch"
                checked: root.editor.isKids
                Accessible.name: L10n.kidsProfile
                onToggled: root.editor.isKids = checked
            }
        }

        Label {
            Layout.topMargin: 8
            textFormat: Text.PlainText
            text: root.editor.pinLabel
            font: Theme.text.labelMedium.font
        }
        TextField {
            id: pinField
            objectName: "pinField"
            Layout.fillWidth: true
            text: root.editor.pin
            echoMode: TextInput.Password
            passwordCharacter: "\u2022"
            maximumLength: root.editor.maxPinLength
            inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                              | Qt.ImhNoAutoUppercase
            Accessible.name: root.editor.pinLabel
            onTextEdited: root.editor.pin = pinField.text
            onAccepted: root.editor.save()
        }

        Label {
            objectName: "saveError"
            Layout.fillWidth: true
            visible: text !== ""
            textFormat: Text.PlainText
            text: root.editor.errorText
            wrapMode: Text.Wrap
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
            objectName: "saveButton"
            text: L10n.save
            highlighted: true
            enabled: !root.editor.busy
            onClicked: root.editor.save()
        }
    }

    Connections {
        target: root.editor
        function onSaved() {
            root.succeeded = true
            root.close()
        }
    }
}
