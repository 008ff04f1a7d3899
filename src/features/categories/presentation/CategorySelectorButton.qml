import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The compact selector of narrow windows: the current category and its
// count; pressing it opens the category sheet.
Button {
    id: root

    required property CategoryBrowserModel browser

    objectName: "category-selector"
    Accessible.name: L10n.messages.categorySelectorLabel(root.browser.selectorLabel)
    leftPadding: 14
    rightPadding: 14
    topPadding: 10
    bottomPadding: 10
    flat: true

    background: Rectangle {
        radius: QuorvantaRadii.pill
        color: "transparent"
        border.width: 1
        border.color: Theme.colors.outline
    }
    contentItem: RowLayout {
        spacing: 8
        Label {
            text: IconGlyphs.glyph("category")
            font.pixelSize: 18
        }
        Label {
            objectName: "selectorLabel"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.browser.selectorLabel
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Label {
            objectName: "selectorCount"
            visible: text !== ""
            textFormat: Text.PlainText
            text: root.browser.selectorCount
            font: Theme.text.labelSmall.font
            color: Theme.colors.secondaryText
        }
        Label { text: IconGlyphs.glyph("arrow_drop_down"); font.pixelSize: 20 }
    }
}
