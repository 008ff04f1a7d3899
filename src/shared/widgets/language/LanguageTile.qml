import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The settings row for the interface language: opens the picker;
// changeRequested runs only for a different language.
ItemDelegate {
    id: root

    property int current

    signal changeRequested(int language)

    objectName: "language-tile"
    // A row of the settings like the others, in their traversal.
    focusPolicy: Qt.StrongFocus
    Accessible.name: L10n.language + ": " + selection.currentName

    LanguageListModel {
        id: selection
        current: root.current
    }

    contentItem: RowLayout {
        spacing: 16
        Label {
            Layout.preferredWidth: 24
            horizontalAlignment: Text.AlignHCenter
            text: IconGlyphs.glyph("language")
            font.pixelSize: 20
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: L10n.language
                font: Theme.text.titleMedium.font
            }
            Label {
                objectName: "languageTileName"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: selection.currentName
                color: Theme.colors.secondaryText
                elide: Text.ElideRight
                LayoutMirroring.enabled: false
                horizontalAlignment: selection.currentRightToLeft ? Text.AlignRight : Text.AlignLeft
            }
        }
        Label {
            objectName: "languageTileChevron"
            text: IconGlyphs.glyph("chevron_forward", L10n.isRightToLeft)
            font.pixelSize: 20
        }
    }

    onClicked: picker.open()

    LanguagePickerDialog {
        id: picker
        objectName: "languagePicker"
        current: root.current
        onChangeRequested: language => root.changeRequested(language)
    }
}
