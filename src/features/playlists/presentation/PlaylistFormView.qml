import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The form of the chosen kind of source. It validates only on Connect.
ScrollView {
    id: root

    required property AddPlaylistViewModel viewModel
    readonly property AddPlaylistForm form: viewModel.form
    readonly property bool localFile: form.source === AddPlaylistForm.M3uFile

    contentWidth: availableWidth
    focus: true
    // Escape and Back go where its back button goes: to the kinds of source.
    Navigation.onBack: root.viewModel.back()

    ColumnLayout {
        // Up and Down go from field to field as Tab does.
        Navigation.rows: true
        width: Math.min(root.availableWidth - 48, 520)
        x: (root.availableWidth - width) / 2
        spacing: 16

        Item { Layout.preferredHeight: 8 }

        RowLayout {
            spacing: 8
            ToolButton {
                objectName: "backButton"
                text: IconGlyphs.glyph("arrow_back", L10n.isRightToLeft)
                font.pixelSize: 20
                Accessible.name: L10n.back
                ToolTip.visible: hovered
                ToolTip.text: L10n.back
                onClicked: root.viewModel.back()
            }
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.form.title
                font.pixelSize: 22
                font.bold: true
                elide: Text.ElideRight
            }
        }

        LabeledField {
            objectName: "nameField"
            label: L10n.fieldPlaylistName
            hint: L10n.hintPlaylistName
            value: root.form.name
            error: root.form.nameError
            autofocus: true
            onEdited: text => root.form.name = text
            onSubmitted: root.viewModel.submit()
        }

        RowLayout {
            spacing: 8
            LabeledField {
                objectName: "urlField"
                label: root.form.urlLabel
                hint: root.form.urlHint
                value: root.form.url
                error: root.form.urlError
                url: true
                onEdited: text => root.form.url = text
                onSubmitted: root.viewModel.submit()
            }
            Button {
                objectName: "browseButton"
                Layout.alignment: Qt.AlignVCenter
                visible: root.localFile
                text: L10n.browse
                onClicked: root.viewModel.browse()
            }
        }
        // Its line is there before the first key, and one line only, so the
        // fields below stay where the pointer is aimed while the user types.
        Label {
            objectName: "urlPreview"
            Layout.fillWidth: true
            Layout.topMargin: -12
            textFormat: Text.PlainText
            text: root.form.urlPreview
            color: root.form.urlPreviewWarning ? Theme.colors.error : Theme.colors.hintText
            font.pixelSize: 12
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        LabeledField {
            objectName: "usernameField"
            visible: root.form.source === AddPlaylistForm.Xtream
            label: L10n.fieldUsername
            value: root.form.username
            error: root.form.usernameError
            leftToRight: true
            onEdited: text => root.form.username = text
            onSubmitted: root.viewModel.submit()
        }
        LabeledField {
            objectName: "passwordField"
            visible: root.form.source === AddPlaylistForm.Xtream
            label: L10n.fieldPassword
            value: root.form.password
            error: root.form.passwordError
            secret: true
            leftToRight: true
            onEdited: text => root.form.password = text
            onSubmitted: root.viewModel.submit()
        }
        LabeledField {
            objectName: "epgUrlField"
            visible: root.form.source === AddPlaylistForm.M3uUrl || root.localFile
            label: L10n.fieldEpgUrl
            hint: L10n.hintEpgUrl
            value: root.form.epgUrl
            url: true
            onEdited: text => root.form.epgUrl = text
            onSubmitted: root.viewModel.submit()
        }

        Button {
            objectName: "connectButton"
            Layout.fillWidth: true
            Layout.topMargin: 8
            highlighted: true
            text: L10n.connect
            onClicked: root.viewModel.submit()
        }
        Button {
            objectName: "testConnectionButton"
            Layout.fillWidth: true
            visible: !root.localFile
            flat: true
            text: IconGlyphs.glyph("network_check") + "  " + L10n.testConnection
            onClicked: root.viewModel.testConnection()
        }
        Label {
            objectName: "credentialsNotice"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.viewModel.passwordMemoryOnly ? L10n.credentialsMemoryOnly : L10n.credentialsNotice
            color: root.viewModel.passwordMemoryOnly ? "#F5B84C" : Theme.colors.secondaryText
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }

        Item { Layout.preferredHeight: 24 }
    }
}
