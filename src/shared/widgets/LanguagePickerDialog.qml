pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Kelv

// The interface-language picker: one row per language, the current one checked
// and focused. A tap closes it; changeRequested only for a different language.
Dialog {
    id: root

    property int current

    signal changeRequested(int language)

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    // Focus is taken on opening only: a closed popup with focus would take it
    // from the page that declares it.
    onOpened: list.forceActiveFocus()
    title: L10n.language
    standardButtons: Dialog.NoButton

    LanguageListModel {
        id: languages
        current: root.current
        onChangeRequested: language => root.changeRequested(language)
    }

    contentItem: ListView {
        id: list
        objectName: "languageList"
        implicitWidth: 360
        implicitHeight: Math.min(contentHeight, (root.parent ? root.parent.height : 600) * 0.7)
        clip: true
        focus: true
        keyNavigationEnabled: true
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
            width: ListView.view.width
            highlighted: selected
            focus: ListView.isCurrentItem
            Accessible.name: displayName

            contentItem: Row {
                spacing: 12
                Label {
                    width: 24
                    text: IconGlyphs.glyph(row.selected ? "check" : "radio_off")
                    color: row.selected ? Theme.colors.primary : Theme.colors.outline
                }
                Label {
                    width: row.availableWidth - 36
                    text: row.displayName
                    elide: Text.ElideRight
                    LayoutMirroring.enabled: false
                    horizontalAlignment: row.rightToLeft ? Text.AlignRight : Text.AlignLeft
                }
            }

            Keys.onReturnPressed: row.clicked()
            Keys.onEnterPressed: row.clicked()
            onClicked: {
                languages.choose(row.index)
                root.close()
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "languageCancel"
            text: L10n.cancel
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
}
