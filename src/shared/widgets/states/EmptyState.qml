import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// A centred notice for a screen with nothing to show: icon, title, body and,
// when both a label and an action are given, one button that runs it.
ScrollView {
    id: root

    property string icon: "inbox"
    property string title
    property string body
    property string actionLabel
    // A function to run; without it (or without a label) there is no button.
    property var action: null

    readonly property bool hasAction: actionLabel !== "" && typeof action === "function"
    // For a page that starts the keyboard on it.
    readonly property alias actionButton: actionButton

    contentWidth: availableWidth

    ColumnLayout {
        width: Math.min(root.availableWidth, 420)
        x: (root.availableWidth - width) / 2
        spacing: 0

        Item { Layout.preferredHeight: 32 }

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 88
            implicitHeight: 88
            radius: 44
            color: Theme.colors.raisedSurface

            Label {
                anchors.centerIn: parent
                text: IconGlyphs.glyph(root.icon)
                color: Theme.colors.secondaryText
                font.pixelSize: 40
            }
        }
        Label {
            objectName: "emptyTitle"
            Layout.topMargin: 24
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.title
            font: Theme.text.headlineSmall.font
        }
        Label {
            Layout.topMargin: 8
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.body
            color: Theme.colors.secondaryText
            font: Theme.text.bodyMedium.font
        }
        Button {
            id: actionButton
            objectName: "emptyAction"
            Layout.topMargin: 24
            Layout.alignment: Qt.AlignHCenter
            visible: root.hasAction
            text: root.actionLabel
            highlighted: true
            // The page's keyboard lands on it while it shows; a notice made
            // hidden (a page still loading) takes nothing from the page.
            focus: root.hasAction && root.visible
            onClicked: {
                const run = root.action
                run()
            }
        }

        Item { Layout.preferredHeight: 32 }
    }
}
