pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The advertising-and-privacy sheet: what the app shows and the consent
// manager's privacy options. It stays open when the options are unavailable.
Drawer {
    id: root

    objectName: "ad-privacy-sheet"
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.min(scroll.contentHeight + 56, parent ? parent.height * 0.85 : 0)
    modal: true
    interactive: root.opened
    focus: true

    AdPrivacyModel {
        id: privacy
        onUnavailable: toast.open()
    }

    Rectangle {
        objectName: "ad-privacy-handle"
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: 32
        height: 4
        radius: 2
        color: Theme.colors.outline
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        anchors.topMargin: 24
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        contentHeight: content.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content
            width: scroll.width
            spacing: 0

            Label {
                Layout.fillWidth: true
                text: L10n.advertisingAndPrivacy
                font: Theme.text.headlineSmall.font
                color: Theme.colors.text
                wrapMode: Text.WordWrap
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 16
                text: L10n.adPrivacyBody
                color: Theme.colors.secondaryText
                wrapMode: Text.WordWrap
            }
            Button {
                objectName: "ad-privacy-choices"
                Layout.topMargin: 24
                text: IconGlyphs.glyph("tune") + "  " + L10n.privacyChoices
                onClicked: privacy.showPrivacyOptions()
            }
        }
    }

    // Transient: at the bottom of the window that opened the sheet.
    Popup {
        id: toast
        objectName: "ad-privacy-unavailable"
        parent: root.parent
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? parent.height - height - 24 : 0
        padding: 12
        closePolicy: Popup.NoAutoClose
        onOpened: hideTimer.restart()
        background: Rectangle {
            radius: 8
            color: Theme.colors.raisedSurface
            border.color: Theme.colors.outline
        }
        contentItem: Label {
            text: L10n.privacyOptionsUnavailable
            color: Theme.colors.text
        }
        Timer {
            id: hideTimer
            interval: 4000
            onTriggered: toast.close()
        }
    }
}
