pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kelv

// The interface-language picker: one row per language, the current one checked
// and focused. A tap closes it; changeRequested only for a different language.
AppDialog {
    id: root

    property int current

    signal changeRequested(int language)

    anchors.centerIn: Overlay.overlay
    // Popups take their style from the window, not from the root view.
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.colors.primary
    Material.background: Theme.colors.raisedSurface
    Material.foreground: Theme.colors.text
    modal: true
    // Focus is taken on opening only: a closed popup with focus would take it
    // from the page that declares it.
    Navigation.firstFocus: list
    title: L10n.language
    standardButtons: Dialog.NoButton

    LanguageListModel {
        id: languages
        current: root.current
        onChangeRequested: language => root.changeRequested(language)
    }

    ListView {
        id: list
        objectName: "languageList"
        implicitWidth: 360
        implicitHeight: Math.min(contentHeight + topMargin + bottomMargin,
                                 (root.Overlay.overlay ? root.Overlay.overlay.height : 600) * 0.7)
        // Room for the focus ring's halo inside the clip.
        topMargin: 6
        bottomMargin: 6
        clip: true
        focus: true
        keyNavigationEnabled: true
        LayoutMirroring.enabled: L10n.isRightToLeft
        LayoutMirroring.childrenInherit: true
        currentIndex: languages.current
        model: languages
        ScrollBar.vertical: ScrollBar {}

        delegate: ItemDelegate {
            id: row

            required property int index
            required property string key
            required property string displayName
            required property bool rightToLeft
            required property bool selected

            objectName: key
            x: 6
            width: ListView.view.width - 12
            highlighted: selected
            focus: ListView.isCurrentItem
            Accessible.name: displayName

            contentItem: Row {
                spacing: 12
                Label {
                    objectName: "languageMark"
                    // A row does not centre its items: the band is taller than the texts.
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    text: IconGlyphs.glyph(row.selected ? "check" : "radio_off")
                    font.pixelSize: 20
                    color: row.selected ? Theme.colors.primary : Theme.colors.hintText
                }
                // Every name starts beside its radio mark, on the page's
                // side, whatever the direction of its own script.
                Label {
                    objectName: "languageName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.availableWidth - 36
                    textFormat: Text.PlainText
                    text: row.displayName
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }

            onClicked: {
                languages.choose(row.index)
                root.close()
            }
        }
    }

    footer: Item {
        implicitHeight: cancel.implicitHeight + 16

        Button {
            id: cancel
            objectName: "languageCancel"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: L10n.cancel
            flat: true
            onClicked: root.reject()
        }
    }
}
