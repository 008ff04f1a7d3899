import QtQuick
import Kelv

// A shell banner slot: takes no room until an ad is there.
Item {
    id: root

    property alias placement: slot.placement
    readonly property bool shown: slot.shown

    implicitHeight: slot.shown ? frame.implicitHeight : 0
    visible: slot.shown

    AdSlot {
        id: slot
        active: root.enabled
        screenWidth: root.Window.width
        darkTheme: Theme.dark
    }

    SponsoredContainer {
        id: frame
        objectName: "banner-ad-" + slot.placement
        visible: slot.shown
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width
        marginH: 8
        marginV: 4

        HouseAdView {
            width: parent.width
            creative: slot.ad
            cardHeight: slot.ad.height || 64
        }
    }
}
