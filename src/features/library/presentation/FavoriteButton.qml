import QtQuick
import QtQuick.Controls
import Kelv

// The outlined favourite toggle of the detail pages: a red filled heart when
// the title is a favourite, an empty heart in the text colour otherwise.
Button {
    id: root

    required property bool favorite

    objectName: "favoriteButton"
    flat: true
    text: root.favorite ? L10n.favorited : L10n.favorite
    contentItem: Row {
        spacing: 8
        Label {
            objectName: "favoriteHeart"
            anchors.verticalCenter: parent.verticalCenter
            text: IconGlyphs.glyph(root.favorite ? "favorite" : "favorite_outlined")
            font.pixelSize: 20
            // The brand red that marks favourites everywhere.
            color: root.favorite ? Theme.colors.error : Theme.colors.text
        }
        Label {
            objectName: "favoriteLabel"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.text
            font: root.font
            color: Theme.colors.text
        }
    }
    background: Rectangle {
        implicitHeight: 40
        radius: 20
        color: "transparent"
        border.width: 1
        border.color: Theme.colors.outline
    }
}
