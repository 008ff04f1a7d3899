pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The connection test of one URL or panel account: "Testing…" until the
// report comes, then one row per step and the total time. Closing it ends the run.
AppDialog {
    id: root

    required property string url
    // A panel account: its API address is asked with these.
    property bool panel: false
    property string username
    property string password

    objectName: "connectionTestDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 420
    contentHeight: content.implicitHeight
    modal: true
    title: L10n.connectionTest
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Navigation.firstFocus: closeButton
    onClosed: destroy()

    ConnectionTestViewModel {
        id: test
        url: root.url
        panel: root.panel
        username: root.username
        password: root.password
    }

    ColumnLayout {
        id: content
        width: root.availableWidth
        spacing: 10

        RowLayout {
            visible: test.testing
            spacing: 12
            BusyIndicator {
                implicitWidth: 28
                implicitHeight: 28
                running: test.testing
            }
            Label {
                text: L10n.ctTesting
            }
        }

        Repeater {
            model: test.steps
            delegate: RowLayout {
                id: row

                required property bool ok
                required property string stage
                required property string description
                required property string status

                Layout.fillWidth: true
                spacing: 8

                Label {
                    Layout.alignment: Qt.AlignTop
                    text: IconGlyphs.glyph(row.ok ? "check_circle" : "cancel")
                    font.pixelSize: 20
                    color: row.ok ? "#34C77B" : Theme.colors.error
                    Accessible.name: row.status
                }
                Label {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 64
                    textFormat: Text.PlainText
                    text: row.stage
                    font.bold: true
                }
                Label {
                    objectName: "stepDescription-" + row.stage
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: row.description
                    wrapMode: Text.Wrap
                }
            }
        }

        Label {
            objectName: "totalText"
            visible: !test.testing
            textFormat: Text.PlainText
            text: test.totalText
            font.pixelSize: 12
            opacity: 0.7
        }
    }

    footer: DialogButtonBox {
        Button {
            id: closeButton
            objectName: "closeButton"
            text: L10n.close
            flat: true
            onClicked: root.close()
        }
    }
}
