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
    anchors.centerIn: parent
    Navigation.firstFocus: list
    onVisibleChanged: if (visible) list.currentIndex = 0

    ListView {
        id: list
        implicitWidth: 240
        implicitHeight: count * 48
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
            focus: option.ListView.isCurrentItem
            highlighted: option.ListView.isCurrentItem
            onClicked: {
                root.close()
                root.chosen(option.optionValue)
            }
        }
    }
}
