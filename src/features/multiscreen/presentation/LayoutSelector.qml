pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The toolbar drop-down that picks 1 to 8 screens. The widest of its eight
// labels sets the width of the button and of its list, so no label is cut and
// the button keeps its width as the count changes.
AppComboBox {
    id: selector

    required property int slotCount
    property bool compact: false

    signal selected(int count)

    objectName: "layout-selector"
    model: [1, 2, 3, 4, 5, 6, 7, 8]
    currentIndex: slotCount - 1
    ToolTip.visible: hovered && !popup.visible
    ToolTip.text: L10n.selectLayout
    onActivated: index => selector.selected(index + 1)
    // Up and Down go on to the tiles and the toolbar: a count changed by a
    // key passing by would restart every tile's stream.
    Navigation.arrowsPass: true
    // Beside an entry's label: its glyph, the gaps and the check mark.
    readonly property real besideLabel: 28 + 12 + 12 + 20
    // And the entry's own padding, beside the widest label.
    popup.width: Math.max(selector.width, widest.implicitWidth + selector.besideLabel + 40)

    // Measures the eight labels; never seen.
    Column {
        id: widest
        opacity: 0
        enabled: false
        Repeater {
            model: 8
            delegate: Label {
                required property int index
                textFormat: Text.PlainText
                text: L10n.messages.screensCount(index + 1)
            }
        }
    }

    contentItem: RowLayout {
        spacing: 6
        Label {
            Layout.leftMargin: 8
            text: IconGlyphs.glyph("grid_view")
            font.pixelSize: 20
        }
        Label {
            objectName: "layoutLabel"
            Layout.fillWidth: true
            Layout.preferredWidth: selector.compact ? implicitWidth : widest.implicitWidth
            Layout.rightMargin: 4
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
                width: Math.min(implicitWidth, entry.availableWidth - selector.besideLabel)
                textFormat: Text.PlainText
                text: L10n.messages.screensCount(entry.modelData)
                elide: Text.ElideRight
            }
            // The current count: the style draws no mark for a checked entry.
            Label {
                objectName: "layoutEntryCheck"
                anchors.verticalCenter: parent.verticalCenter
                text: IconGlyphs.glyph("check")
                font.pixelSize: 20
                color: Theme.colors.primary
                opacity: entry.checked ? 1 : 0
            }
        }
    }
}
