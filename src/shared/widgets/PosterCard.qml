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
    // Grids give long titles a second line; rows of fixed height keep one.
    property int titleLines: 1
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
        objectName: "posterTitle"
        width: root.width
        textFormat: Text.PlainText
        text: root.title
        // Set, so that a name follows the page's direction, not its own script.
        horizontalAlignment: Text.AlignLeft
        font: Theme.text.titleSmall.font
        wrapMode: root.titleLines > 1 ? Text.Wrap : Text.NoWrap
        elide: Text.ElideRight
        maximumLineCount: root.titleLines
    }
    Label {
        width: root.width
        visible: root.subtitle !== ""
        textFormat: Text.PlainText
        text: root.subtitle
        horizontalAlignment: Text.AlignLeft
        font: Theme.text.bodySmall.font
        color: Theme.colors.secondaryText
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
