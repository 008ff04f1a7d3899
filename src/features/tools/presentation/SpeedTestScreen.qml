pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The network check: latency, its spread and an approximate download speed.
LegalPage {
    id: root

    title: L10n.networkCheck
    // As it opens: the stage's button, not the way back; while the check
    // runs, its buttons hidden, the way back.
    Navigation.firstFocus: viewModel.running ? root.backButton
                                             : viewModel.hasResult ? runAgainButton : startButton

    SpeedTestViewModel {
        id: viewModel
        objectName: "speedTestViewModel"
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        clip: true

        ColumnLayout {
            id: column
            width: Math.min(480, root.width - 48)
            x: (root.width - width) / 2
            y: 24
            spacing: 0

            // Running.
            BusyIndicator {
                objectName: "speedTestSpinner"
                Layout.alignment: Qt.AlignHCenter
                visible: viewModel.running
                running: visible
            }
            Item { Layout.preferredHeight: 24; visible: viewModel.running }
            Label {
                objectName: "speedTestStage"
                Layout.alignment: Qt.AlignHCenter
                visible: viewModel.running
                textFormat: Text.PlainText
                text: viewModel.stage === SpeedTestViewModel.Download ? L10n.measuringDownload : L10n.measuringLatency
            }

            // Not running, no result.
            ColumnLayout {
                objectName: "speedTestIntro"
                visible: !viewModel.running && !viewModel.hasResult
                Navigation.firstFocus: startButton
                Layout.fillWidth: true
                spacing: 0

                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: IconGlyphs.glyph("network_check")
                    font.pixelSize: 56
                    color: Theme.colors.primary
                }
                Item { Layout.preferredHeight: 24 }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: L10n.checkYourConnection
                    font.pixelSize: 20
                    font.bold: true
                }
                Item { Layout.preferredHeight: 8 }
                Label {
                    objectName: "speedTestMessage"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: viewModel.failed ? L10n.speedTestFailed : L10n.speedTestIntro
                    color: viewModel.failed ? Theme.colors.error : Theme.colors.text
                }
                Item { Layout.preferredHeight: 24 }
                Button {
                    id: startButton
                    objectName: "startTestButton"
                    Layout.alignment: Qt.AlignHCenter
                    text: L10n.startTest
                    focus: true
                    onClicked: viewModel.start()
                }
            }

            // Result.
            ColumnLayout {
                objectName: "speedTestResult"
                visible: !viewModel.running && viewModel.hasResult
                Navigation.firstFocus: runAgainButton
                Layout.fillWidth: true
                spacing: 0

                Repeater {
                    model: [
                        {key: "download", icon: "speed", label: L10n.download, value: viewModel.downloadText},
                        {key: "latency", icon: "timer", label: L10n.latency, value: viewModel.latencyMs + " ms"},
                        {key: "jitter", icon: "equalizer", label: L10n.stabilityJitter,
                            value: L10n.messages.jitterSpread(viewModel.jitterMs)}
                    ]
                    delegate: RowLayout {
                        id: resultRow
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.bottomMargin: 16
                        spacing: 16
                        Label {
                            text: IconGlyphs.glyph(resultRow.modelData.icon)
                            color: Theme.colors.primary
                            font.pixelSize: 22
                        }
                        Label {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: resultRow.modelData.label
                        }
                        Label {
                            objectName: "speedTestValue-" + resultRow.modelData.key
                            textFormat: Text.PlainText
                            text: resultRow.modelData.value
                            font.pixelSize: 22
                        }
                    }
                }
                Item { Layout.preferredHeight: 24 }
                Button {
                    id: runAgainButton
                    objectName: "runAgainButton"
                    Layout.alignment: Qt.AlignHCenter
                    text: IconGlyphs.glyph("refresh") + "  " + L10n.runAgain
                    onClicked: viewModel.start()
                }
            }

            Item { Layout.preferredHeight: 32 }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: Theme.colors.secondaryText
                text: L10n.speedTestNote
            }
        }
    }
}
