import QtQuick
import QtQuick.Controls
import Kelv

// A 2:3 poster with its title and optional subtitle; only the artwork takes focus.
Column {
    id: root

    required property string title
    property string imageUrl
    property string subtitle
    property bool autofocus: false
    readonly property alias artwork: frame

    signal tapped

    spacing: 0

    Focusable {
        id: frame
        objectName: "posterArtwork"
        width: root.width
        height: root.width * 3 / 2
        radius: QuorvantaRadii.poster
        scaleOnFocus: true
        label: root.title
        autofocus: root.autofocus
        onTapped: root.tapped()

        ContentImage {
            anchors.fill: parent
            source: root.imageUrl
            fillMode: Image.PreserveAspectCrop
            fallbackIcon: "movie"
        }
    }
    Item {
        width: 1
        height: 8
    }
    Label {
        width: root.width
        textFormat: Text.PlainText
        text: root.title
        font: Theme.text.titleSmall.font
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Label {
        width: root.width
        visible: root.subtitle !== ""
        textFormat: Text.PlainText
        text: root.subtitle
        font: Theme.text.bodySmall.font
        color: Theme.colors.secondaryText
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
