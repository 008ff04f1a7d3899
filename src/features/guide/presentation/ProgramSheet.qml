pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kelv

// The sheet of one programme from the guide or from search: what it is,
// where and when it airs, and its channel live or from the programme's
// start. Opens when `program` asks for it.
AppDrawer {
    id: sheet

    required property ProgramSheetModel program

    objectName: "programSheet"
    // A sheet on the page's surface, not on the raised one of dialogs.
    Material.background: Theme.colors.surface
    edge: Qt.BottomEdge
    width: Overlay.overlay ? Overlay.overlay.width : 0
    height: sheetColumn.implicitHeight + 48
    modal: true

    Connections {
        target: sheet.program
        function onRequested() { sheet.open() }
    }
    Navigation.firstFocus: watchLive

    ColumnLayout {
        id: sheetColumn
        anchors.fill: parent
        anchors.margins: 24
        spacing: 0

        Label {
            objectName: "sheetTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: sheet.program.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.text.titleLarge.font
        }
        Label {
            objectName: "sheetInfo"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            Layout.topMargin: 4
            text: sheet.program.info
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.secondaryText
        }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 16
            visible: sheet.program.description !== ""
            horizontalAlignment: Text.AlignLeft
            text: sheet.program.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 5
            elide: Text.ElideRight
        }
        Flow {
            Layout.fillWidth: true
            Layout.topMargin: 24
            spacing: 8

            Button {
                id: watchLive
                objectName: "watchLiveButton"
                visible: sheet.program.canWatch
                focus: true
                highlighted: true
                text: IconGlyphs.glyph("play_arrow") + "  " + L10n.watchLive
                onClicked: {
                    sheet.close()
                    sheet.program.watchLive()
                }
            }
            Button {
                id: fromStart
                objectName: "watchFromStartButton"
                visible: sheet.program.canCatchup
                text: IconGlyphs.glyph("replay") + "  " + L10n.watchFromStart
                onClicked: {
                    sheet.close()
                    sheet.program.watchFromStart()
                }
            }
        }
    }
}
