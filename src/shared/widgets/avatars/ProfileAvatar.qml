import QtQuick
import QtQuick.Controls
import Kelv

// A profile's avatar at any size: its style's gradient square with the
// style's icon in white at half the size.
AvatarGradient {
    id: root

    property real size: 44

    implicitWidth: root.size
    implicitHeight: root.size
    width: root.size
    height: root.size

    Label {
        anchors.centerIn: parent
        text: IconGlyphs.glyph(root.icon)
        color: "white"
        font.pixelSize: root.size * 0.5
    }
}
