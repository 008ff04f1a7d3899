pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// Chooses when playback stops: off or after a number of minutes. Closing it
// without a choice changes nothing.
Dialog {
    id: root

    required property OptionListModel options

    signal chosen(int minutes)

    objectName: "sleep-timer-dialog"
    title: L10n.sleepTimer
    modal: true
    anchors.centerIn: parent

    ColumnLayout {
        spacing: 0
        Repeater {
            model: root.options
            delegate: ItemDelegate {
                required property string optionLabel
                required property var optionValue
                required property string optionKey
                required property int index
                objectName: optionKey
                Layout.fillWidth: true
                text: optionLabel
                focus: index === 0
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: {
                    root.close()
                    root.chosen(optionValue)
                }
            }
        }
    }
}
