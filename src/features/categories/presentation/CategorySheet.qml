import QtQuick
import QtQuick.Controls
import Kelv

// The category list in a sheet from the bottom edge: the live TV, movies and
// series pages on narrow windows, and the multi-screen channel picker.
AppDrawer {
    id: sheet

    required property CategoryBrowserModel browser
    // Opens at 72 % of the window's height; its handle drags it between 40 % and 95 %.
    property real fraction: 0.72
    readonly property real windowHeight: Overlay.overlay ? Overlay.overlay.height : 0

    objectName: "categorySheet"
    edge: Qt.BottomEdge
    width: Overlay.overlay ? Overlay.overlay.width : 0
    height: sheet.windowHeight * sheet.fraction
    modal: true
    onAboutToShow: sheet.fraction = 0.72

    Rectangle {
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: 32
        height: 4
        radius: 2
        color: Theme.colors.outline
    }
    MouseArea {
        objectName: "categorySheetHandle"
        property real pressY
        property real pressFraction
        anchors.left: parent.left
        anchors.right: parent.right
        height: 20
        cursorShape: Qt.SizeVerCursor
        onPressed: mouse => {
            pressY = mapToGlobal(mouse.x, mouse.y).y
            pressFraction = sheet.fraction
        }
        onPositionChanged: mouse => {
            const moved = mapToGlobal(mouse.x, mouse.y).y - pressY
            sheet.fraction = Math.max(0.4, Math.min(0.95, pressFraction - moved / sheet.windowHeight))
        }
    }
    CategoryPanel {
        anchors.fill: parent
        anchors.topMargin: 20
        focus: true
        inSheet: true
        browser: sheet.browser
    }
}
