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
    // Lines a long title may take; all of them are reserved, so cards side
    // by side stand as tall whatever their titles.
    property int titleLines: 2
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
        id: titleLabel
        objectName: "posterTitle"
        width: root.width
        height: Math.max(implicitHeight, Math.ceil(titleMetrics.height) * root.titleLines)
        textFormat: Text.PlainText
        // What tells namesakes apart (the year at the end) is not what is cut.
        text: TitleFit.fit(root.title, titleLabel.font, titleLabel.width, root.titleLines)
        // Set, so that a name follows the page's direction, not its own script.
        horizontalAlignment: Text.AlignLeft
        font: Theme.text.titleSmall.font
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: root.titleLines

        FontMetrics {
            id: titleMetrics
            font: titleLabel.font
        }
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
