pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The open-source licences: each library the app is built with and its licence.
LegalPage {
    id: root

    title: L10n.openSourceLicenses
    Navigation.firstFocus: list

    ListView {
        id: list
        objectName: "licenseList"
        anchors.fill: parent
        topMargin: 8
        bottomMargin: 24
        clip: true
        focus: true
        keyNavigationEnabled: true
        Navigation.rows: true
        model: OpenSourceLicenses.entries

        delegate: ItemDelegate {
            id: row

            required property var modelData

            width: ListView.view.width
            contentItem: ColumnLayout {
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: row.modelData.version ? row.modelData.name + " " + row.modelData.version : row.modelData.name
                    font: Theme.text.titleSmall.font
                    elide: Text.ElideRight
                }
                Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: row.modelData.license
                    color: Theme.colors.secondaryText
                    font: Theme.text.bodySmall.font
                    elide: Text.ElideRight
                }
            }
        }
    }
}
