import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Shown instead of the app when it cannot start. Its texts come from C++ in
// the system's language: the app's own module is not loaded yet.
Rectangle {
    id: root

    property string title: "Kelv IPTV cannot start"
    required property string message
    property string closeText: "Close"
    property bool rightToLeft: false

    LayoutMirroring.enabled: root.rightToLeft
    LayoutMirroring.childrenInherit: true
    color: "#1c1c1e"
    implicitWidth: 640
    implicitHeight: 240

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        spacing: 16

        Label {
            objectName: "startupErrorTitle"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.title
            color: "white"
            font.pixelSize: 22
            font.bold: true
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Label {
            objectName: "startupErrorMessage"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.message
            color: "#e0e0e0"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Button {
            objectName: "startupErrorClose"
            // The one thing to do here: the keyboard is on it from the start.
            focus: true
            text: root.closeText
            onClicked: Qt.quit()
        }
    }
}
