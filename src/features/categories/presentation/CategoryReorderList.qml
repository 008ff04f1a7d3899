pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The visible categories with drag handles; a drop saves the new order.
// Ctrl+Up and Ctrl+Down move the focused row from the keyboard.
ListView {
    id: root

    required property CategoryBrowserModel browser

    objectName: "category-reorder-list"
    clip: true
    // Rows only while shown: hidden, it would still build a screenful of
    // them each time the categories change.
    model: root.visible ? root.browser.order : null
    keyNavigationEnabled: true

    delegate: Item {
        id: row

        required property int index
        required property string categoryId
        required property string name

        objectName: row.categoryId
        width: ListView.view.width
        height: 48

        Keys.onPressed: event => {
            if (!(event.modifiers & Qt.ControlModifier))
                return
            if (event.key === Qt.Key_Up)
                root.browser.moveCategory(row.index, row.index - 1)
            else if (event.key === Qt.Key_Down)
                root.browser.moveCategory(row.index, row.index + 1)
            else
                return
            event.accepted = true
        }

        Rectangle {
            id: tile
            width: row.width
            height: row.height - 2
            radius: QuorvantaRadii.card
            color: row.activeFocus ? Theme.colors.raisedSurface : "transparent"

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                spacing: 8
                Label {
                    text: IconGlyphs.glyph("drag_handle")
                    font.pixelSize: 18
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -8
                        drag.target: tile
                        drag.axis: Drag.YAxis
                        onReleased: {
                            const target = Math.round((row.y + tile.y) / row.height)
                            tile.y = 0
                            root.browser.moveCategory(row.index, Math.max(0, Math.min(root.count - 1, target)))
                        }
                    }
                }
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: row.name
                    elide: Text.ElideRight
                }
            }
        }
    }
}
