pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Kelv

// Ticks the live, movie and series categories to lock, grouped by kind;
// only Save stores the ticks.
AppDialog {
    id: root

    required property ParentalSettingsViewModel viewModel

    objectName: "lockedCategoriesDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    title: L10n.lockedCategories
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Navigation.firstFocus: list

    ListView {
        id: list
        objectName: "categoryList"
        implicitWidth: 400
        implicitHeight: 420
        clip: true
        keyNavigationEnabled: true
        // One stop of the Tab cycle, at its current row: the rows take no Tab themselves.
        activeFocusOnTab: true
        // Rows that arrive after it opens: the keyboard coming in takes the first.
        Navigation.rows: true
        model: root.viewModel.categories

        // The kind's title above its first category.
        delegate: FocusScope {
            id: row

            required property int index
            required property string name
            required property bool locked
            required property string kind
            required property bool firstOfKind

            width: ListView.view.width
            height: rowColumn.implicitHeight
            focus: ListView.isCurrentItem

            Column {
                id: rowColumn
                width: parent.width

                Label {
                    objectName: "lockedKind"
                    visible: row.firstOfKind
                    width: parent.width
                    topPadding: 12
                    bottomPadding: 4
                    leftPadding: 12
                    rightPadding: 12
                    text: row.kind
                    textFormat: Text.PlainText
                    color: Theme.colors.primary
                    font.weight: Font.DemiBold
                }
                CheckDelegate {
                    id: check
                    objectName: "lockedCategory-" + row.index
                    // The style's own height: shorter, its hover ripple draws a
                    // line through the label.
                    width: parent.width
                    focus: true
                    text: row.name
                    // Category names come from the source: plain text, not the
                    // control's own label, which renders markup.
                    contentItem: Label {
                        readonly property real indicatorSpace: check.indicator.width + check.spacing
                        leftPadding: check.mirrored ? indicatorSpace : 0
                        rightPadding: check.mirrored ? 0 : indicatorSpace
                        textFormat: Text.PlainText
                        text: check.text
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                    }
                    checked: row.locked
                    onClicked: root.viewModel.categories.toggle(row.index)
                }
            }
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
