pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Kelv

// One guide row: the channel cell, then the row's programmes drawn at the
// guide's shared horizontal offset. Its programmes are fetched when the row
// is made and released with it.
FocusScope {
    id: row

    required property int index
    required property string channelId
    required property string name
    required property string logo
    required property string label
    required property GuideViewModel guide

    objectName: "guideRow-" + row.channelId
    height: row.guide.rowHeight
    focus: ListView.isCurrentItem

    GuideRowModel {
        id: programs
        guide: row.guide
        row: row.index
    }

    Focusable {
        id: channelCell
        objectName: "guideChannel-" + row.channelId
        width: row.guide.channelColumnWidth
        height: parent.height
        radius: 0
        focus: true
        label: row.label
        onTapped: row.guide.playChannel(row.index)

        Row {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            spacing: 8

            ContentImage {
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 30
                source: row.logo
                fillMode: Image.PreserveAspectFit
                fallbackIcon: "live_tv"
                iconSize: 18
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 48
                text: row.name
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: Theme.text.bodyMedium.font
            }
        }
    }

    Item {
        id: area
        x: row.guide.channelColumnWidth
        width: row.width - x
        height: parent.height
        clip: true

        Item {
            objectName: "guideStrip"
            x: -row.guide.offset
            width: row.guide.stripWidth
            height: parent.height

            Repeater {
                id: cells
                model: programs
                delegate: Focusable {
                    id: cell

                    required property int program
                    required property string title
                    required property real cellLeft
                    required property real cellWidth
                    required property bool onAir
                    required property string times

                    objectName: "guideCell-" + row.channelId + "-" + cell.program
                    x: cell.cellLeft
                    y: 3
                    width: cell.cellWidth
                    height: row.height - 7
                    radius: 6
                    label: cell.title
                    onTapped: programs.open(cell.program)
                    onActiveFocusChanged: if (cell.activeFocus) row.guide.reveal(cell.cellLeft, cell.cellWidth)
                    // Along the rows it stands at its time; one that began
                    // before the view, at the view's start.
                    Aligned.from: Math.max(cell.cellLeft, row.guide.offset)
                    Aligned.until: cell.cellLeft + cell.cellWidth
                    Navigation.backTo: channelCell

                    Rectangle {
                        anchors.fill: parent
                        radius: 3
                        color: cell.onAir ? Qt.rgba(0x2F / 255, 0x7F / 255, 0xE6 / 255, 0.22)
                                          : Theme.colors.raisedSurface
                        border.width: 0.5
                        border.color: Theme.colors.outline
                    }
                    // The texts of a programme that began left of the view start at its edge.
                    Column {
                        anchors.fill: parent
                        anchors.leftMargin: 8 + Math.max(0, Math.min(row.guide.offset - cell.cellLeft,
                                                                     cell.cellWidth - 48))
                        anchors.rightMargin: 8
                        anchors.topMargin: 4
                        anchors.bottomMargin: 4
                        Label {
                            width: parent.width
                            text: cell.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: Theme.text.labelLarge.font
                        }
                        Label {
                            width: parent.width
                            text: cell.times
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Theme.colors.secondaryText
                            font: Theme.text.labelSmall.font
                        }
                    }
                }
            }
        }

        Label {
            objectName: "guideNoData"
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            visible: !programs.hasPrograms
            text: L10n.noGuideData
            color: Theme.colors.secondaryText
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 0.5
        color: Theme.colors.outline
    }
}
