pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The audio and subtitle track choice, as a sheet from the bottom. It
// follows the engine while open, so late tracks appear.
Drawer {
    id: root

    required property TrackSelectorModel model

    objectName: "track-sheet"
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.min(content.implicitHeight + 48, parent ? parent.height * 0.8 : 0)
    modal: true

    Connections {
        target: root.model
        function onCloseRequested() { root.close() }
    }

    ScrollView {
        anchors.fill: parent
        anchors.margins: 24
        contentWidth: availableWidth

        RowLayout {
            id: content
            width: parent.width
            spacing: 24

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Label {
                    text: L10n.audio
                    font.bold: true
                }
                Label {
                    visible: !root.model.hasAudio
                    text: L10n.noAudioTracks
                    opacity: 0.7
                }
                Repeater {
                    model: root.model.audio
                    delegate: RadioDelegate {
                        required property string optionLabel
                        required property var optionValue
                        required property bool optionChecked
                        required property int index
                        objectName: "audio-" + index
                        Layout.fillWidth: true
                        text: optionLabel
                        checked: optionChecked
                        focus: index === 0
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        onClicked: root.model.chooseAudio(optionValue)
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Label {
                    text: L10n.subtitles
                    font.bold: true
                }
                Repeater {
                    model: root.model.subtitles
                    delegate: RadioDelegate {
                        required property string optionLabel
                        required property var optionValue
                        required property bool optionChecked
                        required property int index
                        objectName: "subtitle-" + index
                        Layout.fillWidth: true
                        text: optionLabel
                        checked: optionChecked
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        onClicked: root.model.chooseSubtitle(optionValue)
                    }
                }
            }
        }
    }
}
