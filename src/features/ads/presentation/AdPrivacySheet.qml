import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// Advertising and privacy: what the app shows, and the consent manager's
// privacy choices. A bottom sheet as tall as its content needs; the answer to
// the choices shows under their button, where nothing else covers it.
AppDrawer {
    id: root

    objectName: "ad-privacy-sheet"
    edge: Qt.BottomEdge
    // The window's width: a drawer lies on the window, not on the page that opens it.
    width: Overlay.overlay ? Overlay.overlay.width : 0
    height: Math.min(content.implicitHeight + 64, Overlay.overlay ? Overlay.overlay.height * 0.9 : 0)
    modal: true
    Navigation.firstFocus: choices

    AdPrivacyViewModel {
        id: viewModel
        onMessage: text => answer.text = text
    }

    Rectangle {
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: 32
        height: 4
        radius: 2
        color: Theme.colors.outline
    }

    ScrollView {
        anchors.fill: parent
        anchors.margins: 24
        anchors.topMargin: 32
        contentWidth: availableWidth
        // The arrows move over the controls before they scroll.
        Navigation.rows: true
        Navigation.across: true

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 0

            Label {
                Layout.fillWidth: true
                text: L10n.advertisingAndPrivacy
                font: Theme.text.headlineSmall.font
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 16
                text: L10n.adPrivacyBody
                wrapMode: Text.Wrap
                color: Theme.colors.secondaryText
            }
            Button {
                id: choices
                objectName: "privacy-choices"
                Layout.topMargin: 24
                Layout.fillWidth: true
                text: IconGlyphs.glyph("tune") + "  " + L10n.privacyChoices
                onClicked: viewModel.showPrivacyOptions()
            }
            Label {
                id: answer
                objectName: "ad-privacy-message"
                Layout.fillWidth: true
                Layout.topMargin: 12
                visible: text !== ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.secondaryText
            }
        }
    }
}
