pragma ComponentBehavior: Bound

import QtQml.Models
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Kelv

// A menu whose rows come from an option list: headings, dividers, actions
// and checked choices, 48 high.
AppMenu {
    id: root

    required property OptionListModel entries

    signal chosen(var value)

    Instantiator {
        model: root.entries
        delegate: MenuItem {
            id: row

            required property string optionKind
            required property string optionLabel
            required property string optionIcon
            required property var optionValue
            required property bool optionCheckable
            required property bool optionChecked
            required property bool optionEnabled
            required property string optionKey

            objectName: row.optionKey
            text: (row.optionIcon !== "" ? IconGlyphs.glyph(row.optionIcon) + "   " : "") + row.optionLabel
            // Track names come from the stream: plain text, not the control's
            // own label, which renders markup.
            // The icon apart from the words: at their start in either
            // direction, centred on them.
            contentItem: RowLayout {
                readonly property real indicatorSpace: row.checkable && row.indicator ? row.indicator.width + row.spacing : 0
                LayoutMirroring.enabled: row.mirrored
                LayoutMirroring.childrenInherit: true
                spacing: 12
                Item {
                    Layout.preferredWidth: parent.indicatorSpace
                    visible: parent.indicatorSpace > 0
                }
                Label {
                    visible: row.optionIcon !== ""
                    text: IconGlyphs.glyph(row.optionIcon, L10n.isRightToLeft)
                    font.pixelSize: 20
                    color: row.enabled ? row.Material.foreground : row.Material.hintTextColor
                    Layout.alignment: Qt.AlignVCenter
                }
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    // Set, so that Latin labels follow the page's direction too.
                    horizontalAlignment: Text.AlignLeft
                    text: row.optionLabel
                    font: row.font
                    color: row.enabled ? row.Material.foreground : row.Material.hintTextColor
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                    Layout.alignment: Qt.AlignVCenter
                }
            }
            height: row.optionKind === "divider" ? 9 : 48
            enabled: row.optionKind === "item" && row.optionEnabled
            checkable: row.optionCheckable
            checked: row.optionChecked
            font.bold: row.optionKind === "heading"
            onTriggered: root.chosen(row.optionValue)
        }
        onObjectAdded: (index, object) => root.insertItem(index, object as MenuItem)
        onObjectRemoved: (index, object) => root.removeItem(object as MenuItem)
    }
}
