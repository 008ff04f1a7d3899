import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// A running import: spinner, the stage, and a hint that large lists take time.
Item {
    id: root

    required property AddPlaylistViewModel viewModel

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(root.width - 48, 520)
        spacing: 16

        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: true
        }
        Label {
            objectName: "progressText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.viewModel.progressText
            font.pixelSize: 22
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: L10n.progressLargeHint
            font.pixelSize: 12
            opacity: 0.7
            wrapMode: Text.Wrap
        }
    }
}
