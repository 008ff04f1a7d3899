pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The audio and subtitle track choice, as a sheet from the bottom: two
// lists side by side, Up and Down within a list, Left and Right between
// them. It follows the engine while open, so late tracks appear.
AppDrawer {
    id: root

    required property TrackSelectorModel model

    objectName: "track-sheet"
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.min(content.implicitHeight + 48, parent ? parent.height * 0.8 : 0)
    modal: true
    // The list of a track playing: while no listed audio plays (a stream
    // reconnecting), the subtitles', never the audio's first row, "Off".
    property Item opensOn: audioList
    Navigation.firstFocus: root.opensOn
    // On the tracks playing, whatever was chosen in the sheet before.
    onAboutToShow: {
        audioList.currentIndex = root.model.audio.checkedRow()
        subtitleList.currentIndex = root.model.subtitles.checkedRow()
        const audioPlays = audioList.count > 0 && audioList.currentIndex >= 0
        // Nothing listed plays: on the subtitles' first row, where Enter at
        // worst turns off subtitles that are not shown.
        if (!audioPlays && subtitleList.currentIndex < 0)
            subtitleList.currentIndex = subtitleList.count > 0 ? 0 : -1
        root.opensOn = audioPlays || subtitleList.count === 0 ? audioList : subtitleList
    }

    Connections {
        target: root.model
        function onCloseRequested() { root.close() }
    }

    component TrackList: ListView {
        id: list
        required property OptionListModel options
        signal chosen(string id)
        Layout.fillWidth: true
        Layout.preferredHeight: count * 48
        interactive: false
        keyNavigationEnabled: true
        model: list.options
        // Come to with no row playing (a reconnect): on its first row, not on nothing.
        onActiveFocusChanged: {
            if (list.activeFocus && list.currentIndex < 0 && list.count > 0)
                list.currentIndex = 0
        }
        delegate: Component {
            RadioDelegate {
                id: row
                required property string optionLabel
                required property var optionValue
                required property bool optionChecked
                required property string optionKey
                required property int index
                objectName: row.optionKey
                width: list.width
                height: 48
                text: row.optionLabel
                // Track names come from the stream: plain text, not the
                // control's own label, which renders markup.
                contentItem: Label {
                    readonly property real indicatorSpace: row.indicator.width + row.spacing
                    leftPadding: row.mirrored ? indicatorSpace : 0
                    rightPadding: row.mirrored ? 0 : indicatorSpace
                    textFormat: Text.PlainText
                    // Set, so that Latin track names follow the page's direction.
                    horizontalAlignment: Text.AlignLeft
                    text: row.text
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
                checked: row.optionChecked
                focus: row.ListView.isCurrentItem
                highlighted: row.ListView.isCurrentItem && list.activeFocus
                onClicked: list.chosen(row.optionValue)
            }
        }
    }

    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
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
            TrackList {
                id: audioList
                objectName: "audio-list"
                options: root.model.audio
                // Side by side whatever their lengths: the drawer's lines
                // would take a long list as a line below a short one's row.
                Navigation.after: subtitleList
                onChosen: id => root.model.chooseAudio(id)
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Label {
                text: L10n.subtitles
                font.bold: true
            }
            TrackList {
                id: subtitleList
                objectName: "subtitle-list"
                options: root.model.subtitles
                Navigation.before: audioList
                onChosen: id => root.model.chooseSubtitle(id)
            }
        }
    }
}
