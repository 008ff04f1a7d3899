import QtQuick
import QtQuick.Window
import Kelv

// Artwork from the network through the poster loader (disk cache, capped
// downloads), decoded at the size shown, with a fallback icon when there is
// no usable address or the load fails.
Item {
    id: root

    property string source
    property int fillMode: Image.PreserveAspectCrop
    property string fallbackIcon: "movie"
    property int iconSize: 32
    // False leaves the place empty while loading and after a failure.
    property bool placeholder: true
    readonly property bool requested: ContentImagePolicy.loads(root.source)
    // The loader answers what it cannot show with no picture, not an error.
    readonly property bool showsFallback: !root.requested || image.status === Image.Error
                                          || (image.status === Image.Ready && image.implicitWidth <= 0)
    // Width over height of the picture, once loaded; it stays while a new
    // size decodes, so a box that follows it does not jump back meanwhile.
    property real pictureAspect: 0

    clip: true

    Rectangle {
        anchors.fill: parent
        visible: root.placeholder
        color: Theme.colors.raisedSurface
    }

    Text {
        objectName: "fallbackIcon"
        anchors.centerIn: parent
        visible: root.placeholder && root.showsFallback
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
        source: root.requested && root.width > 0 ? ContentImagePolicy.source(root.source) : ""
        // Whole pixels, so a fractional layout width does not decode again.
        sourceSize.width: Math.ceil(root.width * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(root.height * Screen.devicePixelRatio)
        fillMode: root.fillMode
        onStatusChanged: {
            if (image.status === Image.Ready && image.implicitHeight > 0)
                root.pictureAspect = image.implicitWidth / image.implicitHeight
        }
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity {
            enabled: !UiContext.reduceAnimations
            NumberAnimation { duration: 120 }
        }
    }
}
