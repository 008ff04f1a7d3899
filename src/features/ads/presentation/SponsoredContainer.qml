import QtQuick
import QtQuick.Controls
import Kelv

// The frame around every ad: marks it as sponsored, and its label opens the
// advertising-and-privacy sheet.
Item {
    id: root

    // The space around the frame.
    property real marginH: 8
    property real marginV: 4
    default property alias content: body.data

    implicitWidth: frame.implicitWidth + 2 * root.marginH
    implicitHeight: frame.implicitHeight + 2 * root.marginV

    Accessible.role: Accessible.Grouping
    Accessible.name: L10n.advertisement

    Rectangle {
        id: frame
        anchors.fill: parent
        anchors.leftMargin: root.marginH
        anchors.rightMargin: root.marginH
        anchors.topMargin: root.marginV
        anchors.bottomMargin: root.marginV
        implicitWidth: column.implicitWidth + 16
        implicitHeight: column.implicitHeight + 16
        radius: QuorvantaRadii.card
        color: Qt.rgba(Theme.colors.surfaceTint.r, Theme.colors.surfaceTint.g, Theme.colors.surfaceTint.b, 0.06)
        border.color: Theme.colors.outline
        border.width: 1

        Column {
            id: column
            anchors.fill: parent
            anchors.margins: 8
            spacing: 4

            AbstractButton {
                id: label
                objectName: "sponsored-label"
                x: root.mirrored ? parent.width - width - 4 : 4
                implicitWidth: labelRow.implicitWidth
                implicitHeight: Math.max(labelRow.implicitHeight, 20)
                focusPolicy: Qt.NoFocus
                hoverEnabled: true
                Accessible.name: L10n.advertisingAndPrivacy
                onClicked: sheet.show()

                Row {
                    id: labelRow
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        text: IconGlyphs.glyph("campaign")
                        font.pixelSize: 14
                        color: Theme.colors.secondaryText
                    }
                    Text {
                        text: L10n.sponsored.toUpperCase()
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.text.labelSmall.size
                        font.letterSpacing: 1.1
                        font.underline: label.hovered
                        color: Theme.colors.secondaryText
                    }
                }
            }
            Item {
                id: body
                width: parent.width
                implicitHeight: childrenRect.height
                height: implicitHeight
            }
        }
    }

    readonly property bool mirrored: LayoutMirroring.enabled

    AdPrivacySheetLoader {
        id: sheet
    }
}
