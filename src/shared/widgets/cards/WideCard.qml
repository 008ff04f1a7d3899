import QtQuick
import QtQuick.Controls
import Kelv

// A 16:9 tile with an optional badge and progress bar along its bottom edge.
Column {
    id: root

    required property string title
    property string imageUrl
    property string subtitle
    property string badge
    // Negative or zero shows no bar; above 1 shows a full one.
    property real progress: -1
    property bool autofocus: false
    // Lines a long title may take; all of them are reserved, so cards side
    // by side stand as tall whatever their titles.
    property int titleLines: 2
    property string fallbackIcon: "movie"
    property int fillMode: Image.PreserveAspectCrop
    readonly property alias artwork: frame

    signal tapped
    signal longPressed

    spacing: 0

    Focusable {
        id: frame
        objectName: "wideArtwork"
        width: root.width
        height: root.width * 9 / 16
        radius: QuorvantaRadii.poster
        scaleOnFocus: true
        label: root.title
        autofocus: root.autofocus
        onTapped: root.tapped()
        onLongPressed: root.longPressed()

        ContentImage {
            anchors.fill: parent
            source: root.imageUrl
            fillMode: root.fillMode
            fallbackIcon: root.fallbackIcon
        }
        Rectangle {
            objectName: "badge"
            visible: root.badge !== ""
            // At the start corner: anchors turn with the reading direction, x does not.
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 8
            width: badgeText.implicitWidth + 16
            height: badgeText.implicitHeight + 6
            radius: QuorvantaRadii.pill
            color: "#EF5A6F"
            Label {
                id: badgeText
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: root.badge
                color: "white"
                font: Theme.text.labelSmall.font
            }
        }
        Rectangle {
            objectName: "progressTrack"
            visible: root.progress > 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 4
            color: Qt.rgba(0, 0, 0, 0.45)
            Rectangle {
                objectName: "progressFill"
                // Anchored, so it grows from the reading side.
                anchors.left: parent.left
                height: parent.height
                width: parent.width * Math.min(Math.max(root.progress, 0), 1)
                color: Theme.colors.primary
            }
        }
    }
    Item {
        width: 1
        height: 8
    }
    Label {
        id: titleLabel
        objectName: "wideTitle"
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
