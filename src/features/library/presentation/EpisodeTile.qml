pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// One episode row: thumbnail with its progress, heading, duration and plot,
// and a check when watched to the end.
Focusable {
    id: root

    required property int index
    required property string episodeId
    required property string heading
    required property string label
    required property string duration
    required property string plot
    required property string thumbnail
    required property real progress
    required property bool finished

    signal activated(int row)

    objectName: "episode-" + root.episodeId
    implicitHeight: Math.max(thumb.height, text.implicitHeight) + 16
    label: root.heading
    onTapped: root.activated(root.index)

    RowLayout {
        anchors.fill: parent
        anchors.margins: 5
        spacing: 16

        Rectangle {
            id: thumb
            Layout.preferredWidth: 150
            Layout.preferredHeight: 150 * 9 / 16
            Layout.alignment: Qt.AlignTop
            radius: 8
            clip: true
            color: Theme.colors.raisedSurface

            ContentImage {
                anchors.fill: parent
                source: root.thumbnail
                fallbackIcon: "play_circle"
            }
            Rectangle {
                anchors.bottom: parent.bottom
                // Anchored, so it grows from the reading side.
                anchors.left: parent.left
                width: parent.width * Math.min(1, root.progress)
                height: 3
                visible: root.progress > 0
                color: Theme.colors.primary
            }
        }
        ColumnLayout {
            id: text
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4
            Label {
                Layout.fillWidth: true
                text: root.heading
                textFormat: Text.PlainText
                font: Theme.text.titleMedium.font
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Label {
                visible: root.duration !== ""
                text: root.duration
                textFormat: Text.PlainText
                color: Theme.colors.secondaryText
                font: Theme.text.bodySmall.font
            }
            Label {
                Layout.fillWidth: true
                visible: root.plot !== ""
                text: root.plot
                textFormat: Text.PlainText
                color: Theme.colors.secondaryText
                font: Theme.text.bodyMedium.font
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        Label {
            Layout.alignment: Qt.AlignVCenter
            visible: root.finished
            text: IconGlyphs.glyph("check_circle")
            font.pixelSize: 20
            color: "#34C77B"
        }
    }
}
