import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kelv

// Says once that the data file is damaged, what is damaged and what helps:
// opens by itself at the first damage met, above whatever page is showing.
// It also opens the diagnostics report wherever a failure view asks for it.
AppDialog {
    id: root

    readonly property alias notice: notice
    // From the window, not from the dialog's own geometry, which its title
    // and buttons lay out again while the height is worked out.
    readonly property real boxWidth: Math.min(480, parent ? parent.width - 32 : 480)

    objectName: "databaseDamagedDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: root.boxWidth
    modal: true
    title: L10n.databaseDamagedTitle
    closePolicy: Popup.CloseOnEscape
    Navigation.firstFocus: notice.refreshHelps ? refreshButton : closeButton
    // Opens once it has a window to open in.
    readonly property bool due: notice.pending && root.parent !== null
    // A damage mended with nothing lost before it was answered has nothing left to say.
    onDueChanged: {
        if (due && !visible)
            open()
        else if (!due && visible)
            close()
    }
    Component.onCompleted: if (due) open()
    onClosed: if (notice.pending) notice.dismiss()

    DatabaseNotice {
        id: notice
    }

    Connections {
        target: DataDamage
        function onReportRequested(context: Item) {
            ToolsNavigator.show(context, ToolsNavigator.Diagnostics)
        }
    }

    Label {
        objectName: "databaseDamagedMessage"
        width: root.boxWidth - root.leftPadding - root.rightPadding
        text: notice.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }

    // A plain row, not a button box: the box's own list would take the
    // arrows first, in its order and onto a hidden button; here the popup's
    // moves take them as the buttons are drawn, and one not offered takes no room.
    footer: Rectangle {
        id: footerRow
        implicitHeight: buttons.implicitHeight + 4
        color: footerRow.Material.dialogColor
        Material.foreground: Material.accent

        RowLayout {
            id: buttons
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            spacing: 8
            Item {
                Layout.fillWidth: true
            }
            Button {
                id: closeButton
                objectName: "databaseDamagedClose"
                flat: true
                text: L10n.close
                onClicked: root.close()
            }
            Button {
                objectName: "databaseDamagedDiagnostics"
                flat: true
                text: L10n.diagnostics
                onClicked: {
                    root.close()
                    ToolsNavigator.show(root.parent, ToolsNavigator.Diagnostics)
                }
            }
            Button {
                id: refreshButton
                objectName: "databaseDamagedRefresh"
                visible: notice.refreshHelps
                flat: true
                highlighted: true
                text: L10n.refreshPlaylists
                onClicked: {
                    notice.refreshPlaylists()
                    root.close()
                }
            }
        }
    }
}
