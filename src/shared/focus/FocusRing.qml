import QtQuick
import Kelv

// Where the keyboard is: a 3-pixel ring in the accent colour with a soft
// halo outside it, fading in. Focusable shows one while focused; the
// window's keyboard ring puts one on the control that has the keyboard
// (keyboard_ring.h). Whoever makes it gives it its place.
Item {
    id: ring

    property real radius: QuorvantaRadii.card
    property bool animate: !UiContext.reduceAnimations

    objectName: "focusRing"

    NumberAnimation on opacity {
        from: 0
        to: 1
        duration: ring.animate ? 120 : 0
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -6
        radius: ring.radius + 6
        color: "transparent"
        border.width: 6
        border.color: Qt.rgba(0.36, 0.78, 0.96, 0.45)
    }
    Rectangle {
        anchors.fill: parent
        radius: ring.radius
        color: "transparent"
        border.width: 3
        border.color: Theme.colors.accent
    }
}
