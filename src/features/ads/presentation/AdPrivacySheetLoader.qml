import QtQuick
import QtQuick.Controls
import Kelv

// Makes the advertising-and-privacy sheet only when it is first asked for.
Loader {
    id: root

    active: false
    sourceComponent: AdPrivacySheet {}
    onLoaded: {
        root.item.parent = root.Overlay.overlay
        root.item.open()
    }

    function show() {
        if (root.item)
            root.item.open()
        else
            root.active = true
    }
}
