pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// A snapshot of the stream's technical details, as a sheet from the bottom.
AppDrawer {
    id: root

    required property OptionListModel rows

    objectName: "stream-info-sheet"
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.min(content.implicitHeight + 48, parent ? parent.height * 0.8 : 0)
    modal: true
    focus: true

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 8

        Label {
            text: L10n.streamInfo
            font.bold: true
            font.pixelSize: 18
        }
        Repeater {
            model: root.rows
            delegate: RowLayout {
                id: infoRow
                required property string optionLabel
                required property var optionValue
                spacing: 12
                Label {
                    Layout.preferredWidth: 140
                    textFormat: Text.PlainText
                    // Set, so that Latin values follow the page's direction too.
                    horizontalAlignment: Text.AlignLeft
                    text: infoRow.optionLabel
                    opacity: 0.7
                }
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    text: infoRow.optionValue
                }
            }
        }
    }
}
