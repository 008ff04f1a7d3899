import QtQuick
import Kelv

// The banner ad slot under a shell page. Each section gets its own slot
// ("shell-banner-" + placement); it takes no room until an ad is there.
Item {
    id: root

    // Empty when the section or the window height shows no banner.
    property string placement

    objectName: root.placement === "" ? "" : "shell-banner-" + root.placement
    visible: root.placement !== ""
    implicitHeight: ad.implicitHeight

    BannerAdWidget {
        id: ad
        width: parent.width
        enabled: root.placement !== ""
        placement: root.placement
    }
}
