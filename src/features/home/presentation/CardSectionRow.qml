pragma ComponentBehavior: Bound

import QtQuick
import Kelv

// A SectionRow of wide or poster cards from a CardListModel. Long press and
// the menu key report the card for removal where the page allows it.
SectionRow {
    id: root

    required property bool wide
    required property real cardWidth

    signal activated(int index)
    signal removeRequested(int index)

    delegate: wide ? wideTile : posterTile

    Component {
        id: wideTile
        FocusScope {
            id: tile

            required property int index
            required property string key
            required property string title
            required property string subtitle
            required property string imageUrl
            required property string badge
            required property real progress
            required property string fallbackIcon
            required property bool cover

            objectName: tile.key
            width: root.cardWidth
            height: card.implicitHeight
            Keys.onMenuPressed: root.removeRequested(tile.index)

            WideCard {
                id: card
                width: tile.width
                title: tile.title
                subtitle: tile.subtitle
                imageUrl: tile.imageUrl
                badge: tile.badge
                progress: tile.progress
                fallbackIcon: tile.fallbackIcon
                fillMode: tile.cover ? Image.PreserveAspectCrop : Image.PreserveAspectFit
                onTapped: root.activated(tile.index)
                onLongPressed: root.removeRequested(tile.index)
            }
            Component.onCompleted: card.artwork.focus = true
        }
    }

    Component {
        id: posterTile
        FocusScope {
            id: tile

            required property int index
            required property string key
            required property string title
            required property string subtitle
            required property string imageUrl

            objectName: tile.key
            width: root.cardWidth
            height: card.implicitHeight

            PosterCard {
                id: card
                width: tile.width
                title: tile.title
                subtitle: tile.subtitle
                imageUrl: tile.imageUrl
                onTapped: root.activated(tile.index)
            }
            Component.onCompleted: card.artwork.focus = true
        }
    }
}
