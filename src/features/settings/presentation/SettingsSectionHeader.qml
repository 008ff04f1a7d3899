import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// A section title in the accent colour, 24 above and 8 below.
Label {
    Layout.fillWidth: true
    Layout.topMargin: 24
    Layout.bottomMargin: 8
    Layout.leftMargin: 16
    color: Theme.colors.primary
    font.pixelSize: 22
    font.weight: Font.DemiBold
}
