pragma ComponentBehavior: Bound

import QtQml.Models
import QtQuick
import QtQuick.Controls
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
            contentItem: Label {
                readonly property real indicatorSpace: row.checkable && row.indicator ? row.indicator.width + row.spacing : 0
                leftPadding: row.mirrored ? 0 : indicatorSpace
                rightPadding: row.mirrored ? indicatorSpace : 0
                textFormat: Text.PlainText
                // Set, so that Latin labels follow the page's direction too.
                horizontalAlignment: Text.AlignLeft
                text: row.text
                font: row.font
                color: row.enabled ? row.Material.foreground : row.Material.hintTextColor
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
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
