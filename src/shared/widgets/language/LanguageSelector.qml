import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The onboarding's language button: shows the current language and opens the
// picker; changeRequested runs only for a different language.
Button {
    id: root

    property int current

    signal changeRequested(int language)

    objectName: "language-selector"
    Layout.fillWidth: true
    Layout.maximumWidth: 360
    flat: true
    Accessible.name: L10n.language + ": " + selection.currentName

    LanguageListModel {
        id: selection
        current: root.current
    }

    background: Rectangle {
        implicitHeight: 48
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: Theme.colors.outline
    }

    contentItem: RowLayout {
        spacing: 8
        Label { text: IconGlyphs.glyph("language"); font.pixelSize: 20 }
        Label {
            objectName: "languageSelectorName"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: selection.currentName
            elide: Text.ElideRight
            maximumLineCount: 1
            LayoutMirroring.enabled: false
            horizontalAlignment: selection.currentRightToLeft ? Text.AlignRight : Text.AlignLeft
        }
        Label {
            Layout.leftMargin: 4
            text: IconGlyphs.glyph("arrow_drop_down")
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
