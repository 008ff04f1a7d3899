import QtQuick
import QtQuick.Controls
import Kelv

// Opens the advertising-and-privacy sheet on the window when asked.
Item {
    id: root

    function show() {
        const host = hostComponent.createObject(root.Overlay.overlay) as AdPrivacyHost
        host.open()
    }

    Component {
        id: hostComponent
        AdPrivacyHost {}
    }
}
