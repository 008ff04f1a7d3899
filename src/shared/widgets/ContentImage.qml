import QtQuick
import Kelv

// Artwork from the network through the cached image loader, decoded at 600
// pixels wide, with a fallback icon when there is no usable address or the
// load fails.
Item {
    id: root

    property string source
    property int fillMode: Image.PreserveAspectCrop
    property string fallbackIcon: "movie"
    property int iconSize: 32
    readonly property bool requested: ContentImagePolicy.loads(root.source)
    readonly property bool showsFallback: !root.requested || image.status === Image.Error

    clip: true

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.raisedSurface
    }

    Text {
        objectName: "fallbackIcon"
        anchors.centerIn: parent
        visible: root.showsFallback
        text: IconGlyphs.glyph(root.fallbackIcon)
        font.pixelSize: root.iconSize
        color: Theme.colors.secondaryText
        opacity: 0.5
    }

    Image {
        id: image
        objectName: "image"
        anchors.fill: parent
        asynchronous: true
        cache: true
        source: root.requested ? root.source : ""
        sourceSize.width: 600
        fillMode: root.fillMode
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity {
            enabled: !AppContext.reduceAnimations
            NumberAnimation { duration: 120 }
        }
    }
}
