import QtQuick
import Kelv

// Makes its content focusable and activatable with mouse and keyboard, and
// shows where the focus is with the focus ring, optionally scaling up.
FocusScope {
    id: root

    default property alias content: inner.data
    property real radius: QuorvantaRadii.card
    property bool scaleOnFocus: false
    property bool autofocus: false
    property string label
    readonly property bool animate: !UiContext.reduceAnimations

    signal tapped
    signal longPressed

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.onPressAction: root.tapped()

    scale: root.scaleOnFocus && root.animate && root.activeFocus ? 1.06 : 1.0
    Behavior on scale {
        enabled: root.animate
        NumberAnimation { duration: 120 }
    }

    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()
    Keys.onSpacePressed: root.tapped()

    // Under the content, so buttons inside (a favourite heart, a hide
    // button) take their own clicks and the rest of the area taps.
    MouseArea {
        objectName: "focusableArea"
        anchors.fill: parent
        onClicked: {
            root.forceActiveFocus()
            root.tapped()
        }
        onPressAndHold: {
            // What the press opens gives the keyboard back to this tile.
            root.forceActiveFocus()
            root.longPressed()
        }
    }

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: 3
        clip: true
    }

    // The ring, made only while focused: most tiles never are, and a grid or
    // a guide makes hundreds of them. The ring's space is always reserved, so
    // focus never shifts the layout.
    Loader {
        anchors.fill: parent
        active: root.activeFocus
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
