pragma ComponentBehavior: Bound

import QtQuick
import Kelv

// The tiles of the session, placed by the layout geometry; arrow keys move
// the selection between them.
FocusScope {
    id: grid

    required property MultiScreenViewModel vm

    signal menuRequested(int index, point at)

    onWidthChanged: vm.gridSize = Qt.size(width, height)
    onHeightChanged: vm.gridSize = Qt.size(width, height)
    Component.onCompleted: vm.gridSize = Qt.size(width, height)

    Keys.onPressed: event => {
        if (!event.isAutoRepeat && grid.vm.arrowKey(event.key, grid.LayoutMirroring.enabled))
            event.accepted = true;
    }

    Repeater {
        id: tiles
        model: grid.vm.tiles
        delegate: Item {
            id: cell
            required property int index
            required property int slotIndex
            required property bool hasChannel
            required property string channelName
            required property bool muted
            required property real volume
            required property bool loading
            required property bool failed
            required property bool selected
            required property bool moveTarget
            required property bool maximized
            required property bool shown
            required property MediaPlayerService player
            required property rect rect
            required property string accessibleName

            readonly property real inset: maximized ? 0 : 1.5
            visible: shown
            x: rect.x * grid.width + inset
            y: rect.y * grid.height + inset
            width: rect.width * grid.width - 2 * inset
            height: rect.height * grid.height - 2 * inset
            focus: selected

            Connections {
                target: grid.vm
                function onFocusTile(index: int) {
                    if (index === cell.slotIndex)
                        tile.forceActiveFocus();
                }
            }

            MultiScreenTile {
                id: tile
                anchors.fill: parent
                focus: true
                vm: grid.vm
                slotIndex: cell.slotIndex
                hasChannel: cell.hasChannel
                channelName: cell.channelName
                muted: cell.muted
                volume: cell.volume
                loading: cell.loading
                failed: cell.failed
                selected: cell.selected
                moveTarget: cell.moveTarget
                maximized: cell.maximized
                player: cell.player
                accessibleName: cell.accessibleName
                compact: !cell.maximized && grid.vm.compact
                onMenuRequested: at => grid.menuRequested(cell.slotIndex, at)
            }
        }
    }
}
