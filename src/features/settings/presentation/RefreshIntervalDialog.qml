pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Kelv

// The five automatic refresh intervals; picking one closes the dialog with it.
AppDialog {
    id: root

    property var labels: []
    signal chosen(int choice)

    objectName: "intervalDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 320
    modal: true
    title: L10n.autoRefreshTitle
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Navigation.firstFocus: choices
    onVisibleChanged: if (visible) choices.currentIndex = 0

    ListView {
        id: choices
        objectName: "intervalChoices"
        width: root.availableWidth
        implicitHeight: contentHeight
        interactive: false
        keyNavigationEnabled: true
        model: root.labels

        delegate: ItemDelegate {
            id: option

            required property int index
            required property string modelData

            objectName: "interval-" + option.index
            width: ListView.view.width
            text: option.modelData
            focus: ListView.isCurrentItem
            highlighted: ListView.isCurrentItem
            onClicked: {
                root.close()
                root.chosen(option.index)
            }
        }
    }
}
