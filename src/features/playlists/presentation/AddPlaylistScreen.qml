pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The page of "/playlists/add": a title bar over the add-playlist body.
Page {
    id: root

    property var params: ({})

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            spacing: 8

            ToolButton {
                objectName: "screenBackButton"
                text: IconGlyphs.glyph("arrow_back")
                font.pixelSize: 20
                Accessible.name: L10n.back
                ToolTip.visible: hovered
                ToolTip.text: L10n.back
                onClicked: UiContext.router.pop()
            }
            Label {
                Layout.fillWidth: true
                text: L10n.addPlaylist
                font.pixelSize: 20
                elide: Text.ElideRight
            }
        }
    }

    AddPlaylistBody {
        anchors.fill: parent
        focus: true
        initialFile: root.params && root.params.file ? root.params.file : ""
    }
}
