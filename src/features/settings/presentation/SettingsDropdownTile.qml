pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// A settings row whose value is picked from a drop-down at the row's end.
SettingsRow {
    id: root

    required property SettingsChoice choice
    property real dropdownWidth: 220
    readonly property alias combo: combo

    // The choices answer the keys while they are open, the row after.
    onClicked: {
        combo.forceActiveFocus(Qt.TabFocusReason)
        combo.popup.open()
    }

    Connections {
        target: combo.popup
        // Opened by a click on the drop-down, which takes no focus itself:
        // the keys go to the open choices all the same.
        function onAboutToShow() {
            if (!combo.activeFocus)
                combo.forceActiveFocus(Qt.MouseFocusReason)
        }
        function onClosed() {
            if (combo.activeFocus)
                root.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    AppComboBox {
        id: combo
        objectName: "combo"
        // The row is the stop of the keyboard: Up and Down go on to the next
        // row, Return opens the choices.
        focusPolicy: Qt.NoFocus
        // At its widest (220, a large window) it grows further to show its
        // longest choice, up to half the row.
        Layout.preferredWidth: root.dropdownWidth < 220 ? root.dropdownWidth
            : Math.max(root.dropdownWidth, Math.min(widest.implicitWidth + 12 + combo.leftPadding + combo.rightPadding + 2,
                                                    root.width / 2))
        model: root.choice.labels
        currentIndex: root.choice.currentIndex
        Accessible.name: root.title
        onActivated: index => root.choice.choose(index)
        // The chosen value too is cut with an ellipsis where the button is narrow.
        contentItem: Label {
            leftPadding: combo.mirrored ? 0 : 12
            rightPadding: combo.mirrored ? 12 : 0
            textFormat: Text.PlainText
            text: combo.displayText
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
        }

        // Measures the choices; never seen.
        Column {
            id: widest
            opacity: 0
            enabled: false
            Repeater {
                model: root.choice.labels
                delegate: Label {
                    required property string modelData
                    textFormat: Text.PlainText
                    text: modelData
                }
            }
        }

        delegate: MenuItem {
            id: entry

            required property int index
            required property string modelData
            width: ListView.view.width
            text: entry.modelData
            highlighted: combo.highlightedIndex === entry.index
            contentItem: Label {
                textFormat: Text.PlainText
                text: entry.text
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
