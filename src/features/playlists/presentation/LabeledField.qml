import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// A form field: label, text input with hint, and the validator's message.
// Addresses and credentials stay left-to-right in every language.
ColumnLayout {
    id: root

    required property string label
    required property string value
    property string hint
    property string error
    property bool secret: false
    property bool leftToRight: false
    property bool url: false
    property bool autofocus: false
    readonly property alias input: field

    signal edited(string text)
    signal submitted

    Layout.fillWidth: true
    spacing: 4

    Label {
        textFormat: Text.PlainText
        text: root.label
        font.pixelSize: 13
        opacity: 0.8
    }
    TextField {
        id: field
        Layout.fillWidth: true
        text: root.value
        placeholderText: root.hint
        echoMode: root.secret ? TextInput.Password : TextInput.Normal
        inputMethodHints: root.url ? Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                                   : root.leftToRight ? Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText : Qt.ImhNone
        LayoutMirroring.enabled: !(root.leftToRight || root.url) && root.LayoutMirroring.enabled
        horizontalAlignment: TextInput.AlignLeft
        Accessible.name: root.label
        onTextEdited: root.edited(text)
        onAccepted: root.submitted()
        Component.onCompleted: if (root.autofocus) forceActiveFocus()
    }
    Label {
        Layout.fillWidth: true
        visible: root.error !== ""
        textFormat: Text.PlainText
        text: root.error
        color: Theme.colors.error
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
