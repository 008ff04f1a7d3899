import QtQuick
import Kelv

// An inline slot in a list or grid: takes no room until an ad is there.
Item {
    id: root

    property alias placement: slot.placement
    readonly property bool shown: slot.shown
    readonly property int offset: slot.offset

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
        objectName: "native-ad-" + slot.placement
        visible: slot.shown
        width: parent.width
        marginH: 24
        marginV: 8

        HouseAdView {
            width: parent.width
            creative: slot.ad
            cardHeight: slot.ad.height || 112
        }
    }
}
