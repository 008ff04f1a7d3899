import QtQuick
import QtQuick.Controls
import Kelv

// The ad banner floating over the bottom of the player; the offset keeps it
// clear of the player's control bar. Nothing shows while no ad is borrowed.
Item {
    id: root

    property int bottomOffset: 0
    readonly property bool shown: banner.shown

    PlayerAdBannerModel {
        id: banner
        screenWidth: root.Window.width
    }

    // The card is made only while an ad is borrowed.
    Loader {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8 + root.bottomOffset
        Behavior on anchors.bottomMargin {
            NumberAnimation { duration: 220 }
        }
        width: Math.min(728, root.width - 24)
        active: banner.shown
        sourceComponent: bannerCard
    }

    Component {
        id: bannerCard

        Rectangle {
            id: card
            objectName: "player-ad-banner"
            height: view.height + 12
            radius: 12
            color: Qt.rgba(0, 0, 0, 0.78)
            Accessible.role: Accessible.Grouping
            Accessible.name: L10n.advertisement

            HouseAdView {
                id: view
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.leftMargin: 6
                anchors.rightMargin: 40
                anchors.topMargin: 6
                creative: banner.ad // qmllint disable unqualified
                cardHeight: 64
            }
            ToolButton {
                objectName: "player-ad-close"
                anchors.top: parent.top
                anchors.right: parent.right
                width: 36
                height: 36
                text: IconGlyphs.glyph("close")
                font.pixelSize: 20
                ToolTip.visible: hovered
                ToolTip.text: L10n.closeAd
                Accessible.name: L10n.closeAd
                onClicked: banner.dismiss() // qmllint disable unqualified
            }
            Text {
                objectName: "player-ad-sponsored"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: 10
                anchors.bottomMargin: 2
                text: L10n.sponsored.toUpperCase()
                textFormat: Text.PlainText
                font.pixelSize: 9
                font.letterSpacing: 1.0
                color: Qt.rgba(1, 1, 1, 0.5)

                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -4
                    onClicked: sheet.show() // qmllint disable unqualified
                }
            }
        }

    }

    AdPrivacySheetLoader {
        id: sheet
    }
}
