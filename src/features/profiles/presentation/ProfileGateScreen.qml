pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The page of "/profiles": "Who's watching?" over one tile per profile and
// an add tile. Choosing or creating a profile makes it active and goes home.
Page {
    id: root

    readonly property ProfileGateViewModel viewModel: gate
    readonly property int tileSpacing: 24
    readonly property int tileWidth: 132

    ProfileGateViewModel {
        id: gate
    }

    // The first profile takes the keyboard as the page gets it; with no
    // profiles, the add tile; a list that failed, its Retry.
    focus: true
    Navigation.firstFocus: (gate.status === ProfileGateViewModel.Failed ? retryButton
                            : gate.status !== ProfileGateViewModel.Ready ? null
                            : profileTiles.count > 0 ? profileTiles.itemAt(0) : addTile) as Item

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        running: gate.status === ProfileGateViewModel.Loading
        visible: running
    }

    // A list that cannot be read (a damaged data file) is never a dead end:
    // Retry, and the report that says what was met.
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        visible: gate.status === ProfileGateViewModel.Failed
        spacing: 16

        Label {
            objectName: "loadFailed"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L10n.couldNotLoadProfiles
            font: Theme.text.titleLarge.font
        }
        Label {
            objectName: "loadFailedDamage"
            Layout.fillWidth: true
            visible: DataDamage.known
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: L10n.failureDataDamaged
            opacity: 0.8
        }
        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            Navigation.across: true

            Button {
                id: retryButton
                objectName: "retryButton"
                text: L10n.retry
                highlighted: true
                onClicked: gate.retry()
            }
            Button {
                objectName: "failureDiagnostics"
                visible: DataDamage.known
                text: L10n.diagnostics
                flat: true
                onClicked: DataDamage.showReport(root)
            }
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        visible: gate.status === ProfileGateViewModel.Ready
        contentWidth: availableWidth

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 0

            QuorvantaLogo {
                objectName: "logo"
                Layout.topMargin: 48
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: scroll.availableWidth - 32
                size: 28
                showName: true
            }
            Label {
                objectName: "heading"
                Layout.topMargin: 48
                Layout.alignment: Qt.AlignHCenter
                text: L10n.whosWatching
                font: Theme.text.headlineMedium.font
            }
            Flow {
                id: tiles

                // As many whole tiles per row as fit, the block centred.
                readonly property int perRow: Math.max(1, Math.floor((scroll.availableWidth + root.tileSpacing)
                                                                      / (root.tileWidth + root.tileSpacing)))
                readonly property int columns: Math.min(tiles.perRow, profileTiles.count + 1)

                Layout.topMargin: 32
                Layout.bottomMargin: 48
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: tiles.columns * (root.tileWidth + root.tileSpacing) - root.tileSpacing
                spacing: root.tileSpacing

                Navigation.across: true

                Repeater {
                    id: profileTiles
                    model: gate.profiles
                    delegate: ProfileTile {
                        onTapped: gate.choose(index)
                    }
                }
                AddProfileTile {
                    id: addTile
                    onTapped: gate.addProfile()
                }
            }
        }
    }

    Component {
        id: pinDialog
        PinDialog {
            destroyOnClose: true
        }
    }
    Component {
        id: profileDialog
        CreateProfileDialog {
            destroyOnClose: true
        }
    }

    Connections {
        target: gate
        function onPinRequested(prompt: PinPromptViewModel) {
            const dialog = pinDialog.createObject(root, {prompt: prompt}) as PinDialog
            dialog.open()
        }
        function onEditorRequested(editor: ProfileEditorViewModel) {
            const dialog = profileDialog.createObject(root, {editor: editor}) as CreateProfileDialog
            dialog.open()
        }
    }
}
