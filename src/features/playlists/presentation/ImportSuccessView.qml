import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// A finished import: what it brought in, and Continue to the profiles.
FocusScope {
    id: root

    required property AddPlaylistViewModel viewModel

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(root.width - 48, 520)
        spacing: 12

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: IconGlyphs.glyph("check_circle")
            color: "#34C77B"
            font.pixelSize: 64
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: L10n.playlistConnected
            font.pixelSize: 28
            font.bold: true
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "countsText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.viewModel.countsText
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "skippedText"
            Layout.fillWidth: true
            visible: text !== ""
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.viewModel.skippedText
            font.pixelSize: 12
            opacity: 0.8
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "partialNotice"
            Layout.fillWidth: true
            visible: root.viewModel.partial
            horizontalAlignment: Text.AlignHCenter
            text: L10n.importPartialNotice
            color: "#F5B84C"
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "passwordMemoryOnlyNotice"
            Layout.fillWidth: true
            visible: root.viewModel.passwordMemoryOnly
            horizontalAlignment: Text.AlignHCenter
            text: L10n.credentialsMemoryOnly
            color: "#F5B84C"
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Button {
            objectName: "continueButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            highlighted: true
            focus: true
            text: L10n.continueAction
            onClicked: root.viewModel.continueToProfiles()
            Component.onCompleted: forceActiveFocus()
        }
    }
}
