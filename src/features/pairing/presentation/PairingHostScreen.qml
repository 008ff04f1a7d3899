pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// "Pair with phone": a QR code a phone on the same network scans to hand
// over a profile; then the outcome. Closing the page closes the server.
LegalPage {
    id: root

    required property PairingHostViewModel viewModel

    objectName: "pairingHostScreen"
    title: L10n.pairWithPhone

    Component.onCompleted: root.viewModel.start()

    ColumnLayout {
        objectName: "pairingColumn"
        anchors.centerIn: parent
        width: Math.min(480, root.availableWidth - 32)
        spacing: 0

        // Paired or not applied.
        Label {
            objectName: "pairedIcon"
            visible: root.viewModel.view === PairingHostViewModel.Paired
                     || root.viewModel.view === PairingHostViewModel.NotApplied
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 24
            text: IconGlyphs.glyph(root.viewModel.view === PairingHostViewModel.Paired ? "check_circle" : "warning")
            color: root.viewModel.view === PairingHostViewModel.Paired ? "#34C77B" : "#F5B84C"
            font.pixelSize: 64
        }
        Label {
            objectName: "pairedTitle"
            visible: root.viewModel.view === PairingHostViewModel.Paired
                     || root.viewModel.view === PairingHostViewModel.NotApplied
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 8
            text: root.viewModel.view === PairingHostViewModel.Paired ? L10n.paired : L10n.pairingNotApplied
            textFormat: Text.PlainText
            font: Theme.text.titleLarge.font
        }
        Label {
            objectName: "pairedBody"
            visible: root.viewModel.view === PairingHostViewModel.Paired
                     || (root.viewModel.view === PairingHostViewModel.NotApplied && text !== "")
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.viewModel.view === PairingHostViewModel.Paired ? L10n.profileReceived
                                                                       : root.viewModel.notAppliedReason
            textFormat: Text.PlainText
        }

        // No network.
        Label {
            visible: root.viewModel.view === PairingHostViewModel.NoNetwork
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 24
            text: IconGlyphs.glyph("wifi_off")
            font.pixelSize: 56
        }
        Label {
            objectName: "noNetworkTitle"
            visible: root.viewModel.view === PairingHostViewModel.NoNetwork
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 8
            text: L10n.noLocalNetwork
            font: Theme.text.titleLarge.font
        }
        Label {
            visible: root.viewModel.view === PairingHostViewModel.NoNetwork
            Layout.fillWidth: true
            Layout.bottomMargin: 24
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L10n.pairingNeedsLan
        }
        Button {
            objectName: "tryAgainButton"
            visible: root.viewModel.view === PairingHostViewModel.NoNetwork
            Layout.alignment: Qt.AlignHCenter
            text: L10n.tryAgain
            focus: visible
            onClicked: root.viewModel.start()
        }

        BusyIndicator {
            objectName: "startingIndicator"
            visible: root.viewModel.view === PairingHostViewModel.Starting
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }

        // Ready: the code on white, whatever the theme, so cameras read it.
        Rectangle {
            objectName: "qrSquare"
            visible: root.viewModel.view === PairingHostViewModel.Ready
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 24
            implicitWidth: Math.min(232, Math.max(120, root.availableHeight - 200)) + 32
            implicitHeight: implicitWidth
            color: "white"

            QrCodeItem {
                objectName: "qrCode"
                anchors.fill: parent
                anchors.margins: 16
                text: root.viewModel.qrData
            }
        }
        Label {
            objectName: "scanLabel"
            visible: root.viewModel.view === PairingHostViewModel.Ready
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L10n.scanWithPhone
            font: Theme.text.titleMedium.font
        }
        Label {
            objectName: "codeHint"
            visible: root.viewModel.view === PairingHostViewModel.Ready
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.viewModel.hint
            textFormat: Text.PlainText
            color: Theme.colors.secondaryText
            font.pixelSize: 12
        }
    }

    Component {
        id: pinDialog
        PinDialog {
            destroyOnClose: true
        }
    }

    Connections {
        target: root.viewModel
        function onPinRequested(prompt: PinPromptViewModel) {
            const dialog = pinDialog.createObject(root, {prompt: prompt}) as PinDialog
            dialog.finished.connect(root.viewModel.pinFinished)
            dialog.open()
        }
    }
}
