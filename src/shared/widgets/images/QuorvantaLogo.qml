import QtQuick
import QtQuick.Controls

// The product logo at `size`, optionally followed by the product name, which
// shrinks (never grows) to fit the width it is given.
Item {
    id: root

    property real size: 40
    property bool showName: true

    implicitWidth: mark.width + (root.showName ? 0.4 * root.size + name.implicitWidth : 0)
    implicitHeight: mark.height

    // Anchored, so in right-to-left layouts the mark leads from the right and
    // the name follows it.
    Item {
        id: mark
        anchors.left: parent.left
        width: 1.3 * root.size
        height: width

        Image {
            id: picture
            objectName: "logoImage"
            anchors.fill: parent
            source: "qrc:/assets/branding/logo.png"
            sourceSize.width: width
            sourceSize.height: height
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
        Rectangle {
            objectName: "logoFallback"
            anchors.fill: parent
            visible: picture.status === Image.Error || picture.status === Image.Null
            color: "#2F7FE6"
            radius: 0.3 * root.size
        }
    }

    Label {
        id: name
        objectName: "logoName"
        visible: root.showName
        anchors.verticalCenter: mark.verticalCenter
        anchors.left: mark.right
        anchors.leftMargin: 0.4 * root.size
        anchors.right: parent.right
        text: "Kelv IPTV"
        maximumLineCount: 1
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 6
        font.pixelSize: Math.max(1, Math.round(0.85 * root.size))
        font.weight: 800
        font.letterSpacing: -0.5
        horizontalAlignment: Text.AlignLeft
    }
}
