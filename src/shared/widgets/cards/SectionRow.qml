import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// A titled horizontal row of tiles, built lazily as they scroll into view.
// With no tiles it takes no space at all. Focus given to the row goes to its
// current tile; arrows move along the tiles and, past the last one, reach the
// see-all button.
FocusScope {
    id: root

    required property string title
    // Any list model; `delegate` builds one tile per entry.
    property var model
    property Component delegate
    // At least this tall; taller where a card needs it.
    property real rowHeight: 210
    property bool seeAllShown: false
    readonly property bool empty: tiles.count === 0
    // What a focused tile takes beyond its edges: it grows by its focus and
    // rings itself (Focusable), up to about 13 px for the tallest posters.
    readonly property real focusRoom: 14

    signal seeAll

    visible: !root.empty
    implicitWidth: column.implicitWidth
    implicitHeight: root.empty ? 0 : column.implicitHeight

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 0

        // A row without a title and see-all action has no header.
        RowLayout {
            visible: root.title !== "" || root.seeAllShown
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 8
            Layout.bottomMargin: root.focusRoom

            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.title
                font: Theme.text.headlineSmall.font
                elide: Text.ElideRight
            }
            Button {
                id: seeAllButton
                objectName: "seeAllButton"
                visible: root.seeAllShown
                flat: true
                text: L10n.seeAll
                onClicked: root.seeAll()
                // The row ends here: onward from it leads nowhere.
                Navigation.down: tiles
                Navigation.before: tiles
            }
        }
        // Clips the tiles sideways, with the room above them that a focused
        // tile takes: the list's own edge would cut it off under the heading.
        Item {
            Layout.fillWidth: true
            Layout.topMargin: -root.focusRoom
            Layout.preferredHeight: tiles.height + root.focusRoom
            clip: true

            ListView {
                id: tiles
                objectName: "sectionTiles"
                focus: true
                y: root.focusRoom
                width: parent.width
                // The tallest card decides: a title's second line, a script's taller glyphs.
                height: Math.max(root.rowHeight, tiles.contentItem.childrenRect.height + tiles.topMargin + tiles.bottomMargin)
                orientation: ListView.Horizontal
                leftMargin: 24
                rightMargin: 24
                topMargin: 4
                bottomMargin: 4
                spacing: 16
                // The tiles beside the window are made with the shown ones, not
                // incubated later: a row removed meanwhile (its list failed)
                // would leave its half-made tiles with nothing to live in.
                cacheBuffer: 0
                displayMarginBeginning: 320
                displayMarginEnd: 320
                keyNavigationEnabled: true
                highlightMoveDuration: 120
                // The current card keeps the room the list leaves at its
                // ends, where its ring shows whole.
                preferredHighlightBegin: tiles.leftMargin
                preferredHighlightEnd: tiles.width - tiles.rightMargin
                highlightRangeMode: ListView.ApplyRange
                model: root.model
                delegate: root.delegate
                // On from the last tile to see-all.
                Navigation.across: true
                Navigation.after: seeAllButton
            }
        }
        // With the heading's wider bottom margin, the row as tall as before.
        Item { Layout.preferredHeight: 10 }
    }
}
