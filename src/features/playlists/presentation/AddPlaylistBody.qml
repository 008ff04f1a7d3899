import QtQuick
import QtQuick.Dialogs
import QtQuick.Window
import Kelv

// Source picker, form, progress, success and error views of adding a
// playlist; used by the add-playlist page and by onboarding.
FocusScope {
    id: root

    property string initialFile
    readonly property AddPlaylistViewModel viewModel: model

    AddPlaylistViewModel {
        id: model
        initialFile: root.initialFile
    }

    Loader {
        anchors.fill: parent
        focus: true
        // In the order of AddPlaylistViewModel.View.
        sourceComponent: [picker, form, progress, success, failure][model.view]
    }

    // Unbound components reach `model` from here: Qt 6.4's Loader cannot
    // instantiate bound ones.
    // qmllint disable unqualified
    Component {
        id: picker
        SourcePicker { viewModel: model }
    }
    Component {
        id: form
        PlaylistFormView { viewModel: model }
    }
    Component {
        id: progress
        ImportProgressView { viewModel: model }
    }
    Component {
        id: success
        ImportSuccessView { viewModel: model }
    }
    Component {
        id: failure
        ImportErrorView { viewModel: model }
    }
    // qmllint enable unqualified

    FileDialog {
        id: filePicker
        objectName: "filePicker"
        parentWindow: root.Window.window
        fileMode: FileDialog.OpenFile
        nameFilters: ["M3U (*.m3u *.m3u8 *.txt)"]
        onAccepted: model.fileChosen(selectedFile)
        // Drawn in the window where the system has no picker of its own, and
        // no popup of the app's: closing, it leaves the keyboard nowhere.
        onVisibleChanged: if (!visible && root.visible) root.forceActiveFocus()
    }

    Component {
        id: connectionTest
        ConnectionTestDialog {}
    }

    Connections {
        target: model
        function onFilePickerRequested() {
            filePicker.open()
        }
        function onConnectionTestRequested(url: string, panel: bool, username: string, password: string) {
            (connectionTest.createObject(root, {url: url, panel: panel, username: username,
                                                password: password}) as ConnectionTestDialog).open()
        }
    }
}
