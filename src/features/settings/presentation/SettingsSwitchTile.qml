import QtQuick
import QtQuick.Controls
import Kelv

// A settings row with a switch; activating the row flips the value.
SettingsRow {
    id: root

    property bool value
    signal switched(bool value)

    onClicked: root.switched(!root.value)

    Switch {
        focusPolicy: Qt.NoFocus
        checked: root.value
        onToggled: root.switched(checked)
    }
}
