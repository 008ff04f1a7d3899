pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Kelv

// Chooses when playback stops: off or after a number of minutes. Closing it
// without a choice changes nothing.
AppDialog {
    id: root

    required property OptionListModel options

    signal chosen(int minutes)

    objectName: "sleep-timer-dialog"
    title: L10n.sleepTimer
    modal: true
    focus: true
    anchors.centerIn: parent
    onVisibleChanged: if (visible) list.currentIndex = 0

    ListView {
        id: list
        implicitWidth: 240
        implicitHeight: count * 48
        focus: true
        keyNavigationEnabled: true
        model: root.options
        delegate: ItemDelegate {
            id: option
            required property string optionLabel
            required property var optionValue
            required property string optionKey
            required property int index
            objectName: option.optionKey
            width: list.width
            height: 48
            text: option.optionLabel
            highlighted: option.ListView.isCurrentItem
            onClicked: {
                root.close()
                root.chosen(option.optionValue)
            }
        }
    }
}
