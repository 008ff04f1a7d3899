import QtQuick
import Kelv

// An inline slot in a list or grid: takes no room until an ad is there, and
// makes its frame only then. Given the focus, the ad's card takes it.
FocusScope {
    id: root

    property alias placement: slot.placement
    readonly property bool shown: slot.shown
    // The creative as a plain value: its height is optional.
    readonly property var creative: slot.ad
    readonly property int offset: slot.offset

    implicitHeight: slot.shown ? frame.implicitHeight : 0
    visible: slot.shown

    AdSlot {
        id: slot
        active: root.enabled && slot.placement !== ""
        screenWidth: root.Window.width
        darkTheme: Theme.dark
    }

    Loader {
        id: frame
        width: parent.width
        active: slot.shown
        focus: true
        sourceComponent: SponsoredContainer {
            objectName: "native-ad-" + slot.placement // qmllint disable unqualified
            marginH: 24
            marginV: 8

            HouseAdView {
                width: parent.width
                focus: true
                creative: slot.ad // qmllint disable unqualified
                cardHeight: root.creative.height || 112 // qmllint disable unqualified
            }
        }
    }
}
