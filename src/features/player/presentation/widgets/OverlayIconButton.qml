import QtQuick
import QtQuick.Controls
import Kelv

// A white icon control of the player overlay.
ToolButton {
    id: root

    property string iconName
    property int iconSize: 28
    property string tooltip
    // Off while the controls are hidden: no tooltip floats over the video.
    property bool tipAllowed: true

    focusPolicy: Qt.StrongFocus
    Accessible.name: root.tooltip
    ToolTip.visible: root.hovered && root.tooltip !== "" && root.tipAllowed
    ToolTip.text: root.tooltip

    contentItem: Label {
        text: IconGlyphs.glyph(root.iconName)
        color: "white"
        font.pixelSize: root.iconSize
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        implicitWidth: root.iconSize + 20
        implicitHeight: root.iconSize + 20
        radius: width / 2
        color: root.hovered ? Qt.rgba(1, 1, 1, 0.15) : "transparent"
    }
}
