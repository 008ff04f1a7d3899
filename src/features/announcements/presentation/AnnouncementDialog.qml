import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// One announcement: heading, scrollable body, an optional link and a close
// button that has the focus when the dialog opens.
AppDialog {
    id: root

    // id, title, body and url ("" without a link)
    property var announcement: ({})
    readonly property bool hasLink: (root.announcement.url || "") !== ""

    signal openLinkRequested(string url)

    objectName: "announcement-dialog-" + (root.announcement.id !== undefined ? root.announcement.id : "")
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(520, (parent ? parent.width : 520) - 48)
    padding: 24

    header: RowLayout {
        spacing: 12
        Label {
            Layout.leftMargin: 24
            Layout.topMargin: 24
            text: IconGlyphs.glyph("campaign")
            font.pixelSize: 24
        }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.rightMargin: 24
            objectName: "announcement-dialog-title"
            textFormat: Text.PlainText
            text: root.announcement.title || ""
            wrapMode: Text.Wrap
            font.pixelSize: 20
            font.bold: true
        }
    }

    contentItem: ScrollView {
        implicitHeight: Math.min(contentHeight, 360)
        contentWidth: availableWidth
        Label {
            objectName: "announcement-dialog-body"
            width: parent.width
            textFormat: Text.PlainText
            text: root.announcement.body || ""
            wrapMode: Text.Wrap
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        Button {
            objectName: "announcement-dialog-link"
            Layout.bottomMargin: 16
            visible: root.hasLink
            flat: true
            text: IconGlyphs.glyph("open_in_new") + "  " + L10n.openLink
            onClicked: root.openLinkRequested(root.announcement.url)
        }
        Button {
            id: closeButton
            objectName: "announcement-dialog-close"
            Layout.bottomMargin: 16
            Layout.rightMargin: 24
            highlighted: true
            text: L10n.close
            onClicked: root.close()
        }
    }

    Navigation.firstFocus: closeButton
}
