pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Kelv

// A legal text as headings, paragraphs and bullets, built lazily as it
// scrolls; text is selectable and links open in the browser.
ListView {
    id: root

    property string markdown

    clip: true
    leftMargin: 24
    rightMargin: 24
    topMargin: 24
    bottomMargin: 24
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    model: LegalBlocksModel {
        id: blocks
        markdown: root.markdown
        linkColor: Theme.colors.primary
    }

    delegate: Item {
        id: row

        required property string kind
        required property string text

        readonly property bool bullet: kind === "bullet"

        width: Math.min(root.width - root.leftMargin - root.rightMargin, 760)
        implicitHeight: body.implicitHeight + body.y
                        + (kind === "heading2" ? 4 : kind === "bullet" ? 4 : 8)

        Rectangle {
            visible: row.bullet
            x: 8
            y: 7
            width: 6
            height: 6
            radius: 3
            color: Theme.colors.secondaryText
        }

        TextEdit {
            id: body
            x: row.bullet ? 22 : 0
            y: row.kind === "heading2" ? 24 : 0
            width: row.width - x
            readOnly: true
            selectByMouse: true
            selectByKeyboard: true
            activeFocusOnPress: false
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.RichText
            text: row.text
            color: Theme.colors.text
            selectionColor: Theme.colors.primary
            font: row.kind === "heading1" ? Theme.text.headlineSmall.font
                : row.kind === "heading2" ? Theme.text.titleMedium.font
                : Theme.text.bodyMedium.font
            onLinkActivated: link => blocks.openLink(link)

            HoverHandler {
                cursorShape: body.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
            }
        }
    }
}
