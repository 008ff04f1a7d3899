import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Shown instead of the app when it cannot start.
Rectangle {
    id: root

    required property string message

    color: "#1c1c1e"
    implicitWidth: 640
    implicitHeight: 240

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: "Kelv IPTV cannot start"
            color: "white"
            font.pixelSize: 22
            font.bold: true
        }
        Label {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.message
            color: "#e0e0e0"
            wrapMode: Text.Wrap
        }
        Button {
            text: "Close"
            onClicked: Qt.quit()
        }
    }
}
