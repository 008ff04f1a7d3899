import QtQuick
import QtQuick.Controls
import Kelv

// The outlined favourite toggle of the detail pages.
Button {
    id: root

    required property bool favorite

    objectName: "favoriteButton"
    flat: true
    text: IconGlyphs.glyph(root.favorite ? "favorite" : "favorite_outlined") + "  "
          + (root.favorite ? L10n.favorited : L10n.favorite)
    palette.buttonText: root.favorite ? "#EF5A6F" : Theme.colors.text
    background: Rectangle {
        implicitHeight: 40
        radius: 20
        color: "transparent"
        border.width: 1
        border.color: root.activeFocus ? Theme.colors.primary : Theme.colors.outline
    }
}
