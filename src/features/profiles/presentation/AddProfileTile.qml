import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The gate's last tile: adds a profile.
Focusable {
    id: root

    objectName: "addProfileTile"
    width: 132
    height: column.implicitHeight + 20
    radius: 28
    scaleOnFocus: true
    label: L10n.addProfile

    ColumnLayout {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        width: parent.width - 12
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 88
            implicitHeight: 88
            radius: 24
            color: "transparent"
            border.width: 2
            border.color: Theme.colors.outline

            Label {
                anchors.centerIn: parent
                text: IconGlyphs.glyph("add")
                font.pixelSize: 40
            }
        }
        Label {
            objectName: "addProfileLabel"
            Layout.topMargin: 8
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: L10n.addProfile
            // Two lines where a language needs them ("إضافة ملف شخصي").
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: Theme.text.titleMedium.font
        }
    }
}
