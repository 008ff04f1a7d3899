import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The four kinds of source and the demo offer. Playlist files dropped here
// open the local-file form.
ScrollView {
    id: root

    required property AddPlaylistViewModel viewModel

    contentWidth: availableWidth
    focus: true
    // Back from a form, on the kind of source that opened it.
    Navigation.firstFocus: [xtream, xtream, m3uUrl, localFile, directStream][root.viewModel.leftSource]

    DropArea {
        objectName: "pickerDropArea"
        width: root.availableWidth
        height: Math.max(root.availableHeight, column.implicitHeight)
        onEntered: drag => drag.accepted = drag.hasUrls
        onDropped: drop => {
            if (root.viewModel.dropFiles(drop.urls))
                drop.accept()
        }
    }

    ColumnLayout {
        id: column
        width: Math.min(root.availableWidth - 48, 640)
        x: (root.availableWidth - width) / 2
        spacing: 12
        Navigation.rows: true

        Item { Layout.preferredHeight: 24 }

        Label {
            Layout.fillWidth: true
            text: L10n.addYourPlaylist
            font.pixelSize: 28
            font.bold: true
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            textFormat: Text.PlainText
            text: L10n.connectSourceIntro + " " + L10n.dropFileHint
            opacity: 0.7
            wrapMode: Text.Wrap
        }

        SourceOption {
            id: xtream
            objectName: "sourceXtream"
            icon: "server"
            title: L10n.sourceXtream
            subtitle: L10n.sourceXtreamSubtitle
            onTapped: root.viewModel.chooseSource(AddPlaylistForm.Xtream)
        }
        SourceOption {
            id: m3uUrl
            objectName: "sourceM3uUrl"
            icon: "link"
            title: L10n.sourceM3uUrl
            subtitle: L10n.sourceM3uUrlSubtitle
            onTapped: root.viewModel.chooseSource(AddPlaylistForm.M3uUrl)
        }
        SourceOption {
            id: localFile
            objectName: "sourceLocalFile"
            icon: "open_file"
            title: L10n.sourceLocalFile
            subtitle: L10n.sourceLocalFileSubtitle
            onTapped: root.viewModel.chooseSource(AddPlaylistForm.M3uFile)
        }
        SourceOption {
            id: directStream
            objectName: "sourceDirectStream"
            icon: "play_circle"
            title: L10n.sourceDirectStream
            subtitle: L10n.sourceDirectStreamSubtitle
            onTapped: root.viewModel.chooseSource(AddPlaylistForm.DirectStream)
        }

        Button {
            id: demo
            objectName: "demoButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            flat: true
            text: L10n.demoPrompt
            onClicked: root.viewModel.importDemo()
        }

        Item { Layout.preferredHeight: 24 }
    }
}
