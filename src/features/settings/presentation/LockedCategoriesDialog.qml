pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Kelv

// Ticks the live categories to lock; only Save stores the ticks.
AppDialog {
    id: root

    required property ParentalSettingsViewModel viewModel

    objectName: "lockedCategoriesDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    title: L10n.lockedCategories
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: list.forceActiveFocus()

    ListView {
        id: list
        objectName: "categoryList"
        implicitWidth: 400
        implicitHeight: 420
        clip: true
        keyNavigationEnabled: true
        model: root.viewModel.categories

        delegate: CheckDelegate {
            id: row

            required property int index
            required property string name
            required property bool locked

            width: ListView.view.width
            height: 40
            text: row.name
            // Category names come from the source: plain text, not the
            // control's own label, which renders markup.
            contentItem: Label {
                readonly property real indicatorSpace: row.indicator.width + row.spacing
                leftPadding: row.mirrored ? indicatorSpace : 0
                rightPadding: row.mirrored ? 0 : indicatorSpace
                textFormat: Text.PlainText
                text: row.text
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
            checked: row.locked
            focus: ListView.isCurrentItem
            onClicked: root.viewModel.categories.toggle(row.index)
        }
    }

    footer: DialogButtonBox {
        Button {
            text: L10n.cancel
            flat: true
            onClicked: root.close()
        }
        Button {
            objectName: "saveCategoriesButton"
            text: L10n.save
            flat: true
            onClicked: {
                root.viewModel.saveLockedCategories()
                root.close()
            }
        }
    }
}
