import QtQuick
import QtQuick.Controls
import Kelv

// One playlist: counts and health, a refresh button (a spinner while this
// playlist refreshes) and a menu of its other actions.
SettingsRow {
    id: root

    required property string playlistId
    required property string name
    required property string summary
    required property bool playlistEnabled
    required property bool busy

    signal refreshRequested
    signal toggleRequested
    signal renameRequested
    signal intervalRequested
    signal deleteRequested

    glyph: "playlist"
    iconColor: root.playlistEnabled ? Theme.colors.text : Theme.colors.hintText
    title: root.name
    subtitle: root.summary
    focusPolicy: Qt.NoFocus

    BusyIndicator {
        objectName: "refreshSpinner"
        visible: root.busy
        running: root.busy
        implicitWidth: 20
        implicitHeight: 20
    }
    ToolButton {
        objectName: "refreshButton"
        visible: !root.busy
        // It gives way to the spinner as the playlist refreshes: the
        // keyboard on it stays in the row, on the menu.
        Navigation.firstFocus: root.busy ? menuButton : null
        text: IconGlyphs.glyph("refresh")
        font.pixelSize: 20
        Accessible.name: L10n.refreshNow
        ToolTip.visible: hovered
        ToolTip.text: L10n.refreshNow
        onClicked: root.refreshRequested()
    }
    ToolButton {
        id: menuButton
        objectName: "menuButton"
        text: IconGlyphs.glyph("more_vert")
        font.pixelSize: 20
        Accessible.name: root.name
        onClicked: menu.open()

        AppMenu {
            id: menu
            objectName: "playlistMenu"

            MenuItem {
                objectName: "toggleItem"
                height: 48
                text: root.playlistEnabled ? L10n.disable : L10n.enable
                onTriggered: root.toggleRequested()
            }
            MenuItem {
                objectName: "renameItem"
                height: 48
                text: L10n.rename
                onTriggered: root.renameRequested()
            }
            MenuItem {
                objectName: "intervalItem"
                height: 48
                text: L10n.autoRefresh
                onTriggered: root.intervalRequested()
            }
            MenuItem {
                objectName: "deleteItem"
                height: 48
                text: L10n.delete_
                onTriggered: root.deleteRequested()
            }
        }
    }
}
