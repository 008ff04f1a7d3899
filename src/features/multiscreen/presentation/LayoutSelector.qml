pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Kelv

// The toolbar drop-down that picks 1 to 8 screens.
ComboBox {
    id: selector

    required property int slotCount
    property bool compact: false

    signal selected(int count)

    objectName: "layout-selector"
    model: [1, 2, 3, 4, 5, 6, 7, 8]
    currentIndex: slotCount - 1
    implicitContentWidthPolicy: ComboBox.WidestTextWhenCompleted
    ToolTip.visible: hovered
    ToolTip.text: L10n.selectLayout
    onActivated: index => selector.selected(index + 1)

    contentItem: Row {
        leftPadding: 8
        rightPadding: 8
        topPadding: 6
        bottomPadding: 6
        spacing: 6
        Label {
            text: IconGlyphs.glyph("grid_view")
            font.pixelSize: 20
        }
        Label {
            objectName: "layoutLabel"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: selector.compact ? String(selector.slotCount) : L10n.messages.screensCount(selector.slotCount)
            elide: Text.ElideRight
        }
    }

    delegate: ItemDelegate {
        id: entry
        required property int modelData
        objectName: "layout-" + modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        height: 48
        checkable: true
        checked: modelData === selector.slotCount
        highlighted: selector.highlightedIndex === modelData - 1
        contentItem: Row {
            spacing: 12
            LayoutGlyph {
                anchors.verticalCenter: parent.verticalCenter
                count: entry.modelData
            }
            Label {
                objectName: "layoutEntryLabel"
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: L10n.messages.screensCount(entry.modelData)
            }
        }
    }
}
