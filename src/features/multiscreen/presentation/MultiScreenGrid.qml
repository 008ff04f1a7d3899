pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Kelv

// The tiles of the session, placed by the layout geometry (left to right in
// every language); arrow keys move the selection between them as they stand.
FocusScope {
    id: grid

    required property MultiScreenViewModel vm
    // The slot whose tile is being dragged, -1 when none.
    property int draggingFrom: -1

    signal menuRequested(int index, point at)

    // The selected tile's, so that Return acts on it from the start.
    Navigation.firstFocus: {
        if (tiles.made === 0)
            return null
        const wanted = grid.vm.selectedIndex
        let first = null
        for (let i = 0; i < tiles.count; ++i) {
            const cell = tiles.itemAt(i)
            if (!cell || !cell.visible)
                continue
            if (cell.slotIndex === wanted)
                return cell.tileItem
            first = first ?? cell.tileItem
        }
        return first
    }

    onWidthChanged: vm.gridSize = Qt.size(width, height)
    onHeightChanged: vm.gridSize = Qt.size(width, height)
    Component.onCompleted: vm.gridSize = Qt.size(width, height)

    Keys.onPressed: event => {
        if (!event.isAutoRepeat && grid.vm.arrowKey(event.key))
            event.accepted = true;
    }

    Repeater {
        id: tiles
        // The cells made so far, which the first focus is picked from.
        property int made: 0
        model: grid.vm.tiles
        onItemAdded: tiles.made++
        onItemRemoved: tiles.made--
        // A scope, so that the selected cell's focus is its tile's.
        delegate: FocusScope {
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

            readonly property Item tileItem: tile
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
                opacity: dragHandler.active ? 0.4 : 1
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

            DragHandler {
                id: dragHandler
                objectName: "tileDrag"
                enabled: !cell.maximized
                target: null
                onActiveChanged: {
                    if (active) {
                        grid.draggingFrom = cell.slotIndex;
                    } else {
                        dragCard.Drag.drop();
                        grid.draggingFrom = -1;
                    }
                }
            }

            DropArea {
                id: dropArea
                anchors.fill: parent
                keys: ["kelv-multiscreen-tile"]
                onDropped: grid.vm.dropTile(grid.draggingFrom, cell.slotIndex)
            }

            Rectangle {
                objectName: "dropHighlight"
                anchors.fill: parent
                visible: dropArea.containsDrag && grid.draggingFrom !== cell.slotIndex
                color: "transparent"
                border.width: 2
                border.color: "#F5B84C"
            }

            Rectangle {
                id: dragCard
                parent: grid
                visible: dragHandler.active
                z: 10
                width: 160
                height: 90
                radius: 8
                color: Qt.rgba(0, 0, 0, 0.87)
                x: cell.x + dragHandler.centroid.position.x - 80
                y: cell.y + dragHandler.centroid.position.y - 45
                Accessible.ignored: true
                Drag.active: dragHandler.active
                Drag.keys: ["kelv-multiscreen-tile"]
                Drag.hotSpot.x: 80
                Drag.hotSpot.y: 45
                Label {
                    anchors.centerIn: parent
                    text: IconGlyphs.glyph("move")
                    color: "white"
                    opacity: 0.8
                    font.pixelSize: 28
                }
            }
        }
    }
}
