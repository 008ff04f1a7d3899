import QtQuick
import Kelv

// Makes its content focusable and activatable with mouse and keyboard, and
// shows where the keyboard is with the focus ring, optionally scaling up. As
// on a control (keyboard_ring.h), focus the pointer gave shows no ring: the
// ring comes with the keyboard moving on.
FocusScope {
    id: root

    default property alias content: inner.data
    property real radius: QuorvantaRadii.card
    property bool scaleOnFocus: false
    property bool autofocus: false
    property string label
    readonly property bool animate: !UiContext.reduceAnimations
    // The pointer gave the focus it has.
    property bool pointerFocus: false

    signal tapped
    signal longPressed

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.onPressAction: root.tapped()

    // Raised with the ring only: a tile the pointer focused is not drawn
    // half focused, larger and unringed.
    readonly property bool raised: root.scaleOnFocus && root.activeFocus && !root.pointerFocus
    scale: root.raised && root.animate ? 1.06 : 1.0
    Behavior on scale {
        enabled: root.animate
        NumberAnimation { duration: 120 }
    }

    onActiveFocusChanged: if (!root.activeFocus) root.pointerFocus = false

    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()
    Keys.onSpacePressed: root.tapped()

    // Under the content, so buttons inside (a favourite heart, a hide
    // button) take their own clicks and the rest of the area taps.
    MouseArea {
        objectName: "focusableArea"
        anchors.fill: parent
        onClicked: {
            root.pointerFocus = true
            root.forceActiveFocus(Qt.MouseFocusReason)
            root.tapped()
        }
        onPressAndHold: {
            // What the press opens gives the keyboard back to this tile.
            root.pointerFocus = true
            root.forceActiveFocus(Qt.MouseFocusReason)
            root.longPressed()
        }
    }

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: 3
        clip: true
    }

    // The ring, made only while the keyboard is here: most tiles never have
    // it, and a grid or a guide makes hundreds of them. The ring's space is
    // always reserved, so focus never shifts the layout.
    Loader {
        anchors.fill: parent
        // A control or field inside that has the keyboard carries the ring
        // itself (keyboard_ring.h), known as there by its QML interface.
        active: root.activeFocus && !root.pointerFocus
                && (root.Window.activeFocusItem === root || !("focusReason" in root.Window.activeFocusItem))
        // The ring is made in this file's context.
        // qmllint disable unqualified
        sourceComponent: FocusRing {
            radius: root.radius
            animate: root.animate
        }
        // qmllint enable unqualified
    }

    Component.onCompleted: if (root.autofocus) root.forceActiveFocus()
}
