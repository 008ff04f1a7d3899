import QtQuick
import Kelv

// The video in the current display mode, clipped to the page, and the
// pointer gestures over it. What each gesture does is the model's decision.
Item {
    id: root

    required property VideoViewportModel model
    property alias player: surface.player

    objectName: "video-viewport"
    clip: true

    Binding {
        target: root.model
        property: "viewportSize"
        value: Qt.size(root.width, root.height)
    }

    VideoHost {
        id: surface
        objectName: "video-surface"
        width: root.width
        height: root.height
        fit: root.model.fit
        scale: root.model.scale
        transformOrigin: Item.Center
        x: root.model.offset.x
        y: root.model.offset.y
    }

    TapHandler {
        onSingleTapped: root.model.tap()
        onDoubleTapped: eventPoint => root.model.doubleTap(eventPoint.pressPosition.x)
    }

    DragHandler {
        id: drag
        target: null
        onActiveChanged: {
            if (active)
                root.model.gestureStarted(drag.centroid.position)
            else
                root.model.gestureEnded(0, drag.centroid.velocity.y)
        }
        onTranslationChanged: root.model.gestureUpdated(1, 1, drag.centroid.position)
    }

    PinchHandler {
        id: pinch
        target: null
        onActiveChanged: {
            if (active)
                root.model.gestureStarted(pinch.centroid.position)
            else
                root.model.gestureEnded(0, 0)
        }
        onActiveScaleChanged: root.model.gestureUpdated(2, pinch.activeScale, pinch.centroid.position)
    }
}
