import QtQuick
import QtQuick.Controls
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
    onDueChanged: if (due && !visible) open()
    Component.onCompleted: if (due) open()
    onClosed: if (notice.pending) notice.dismiss()

    DatabaseNotice {
        id: notice
    }

    // A button that shows where the keyboard is, from the first focus on.
    component RingButton: Button {
        id: button
        flat: true
        Rectangle {
            anchors.fill: parent
            anchors.margins: 2
            visible: button.activeFocus
            color: "transparent"
            radius: 4
            border.width: 2
            border.color: "#5CC8F5"
        }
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

    footer: DialogButtonBox {
        id: buttons
        // Each button as wide as its text (shared widths keep a hidden one's place).
        alignment: Qt.AlignRight
        // Left and Right go from button to button as they are drawn, in
        // either direction; the box's own list would take them first.
        Navigation.across: true
        Binding {
            target: buttons.contentItem
            property: "keyNavigationEnabled"
            value: false
        }
        RingButton {
            id: closeButton
            objectName: "databaseDamagedClose"
            text: L10n.close
            onClicked: root.close()
        }
        RingButton {
            objectName: "databaseDamagedDiagnostics"
            text: L10n.diagnostics
            onClicked: {
                root.close()
                ToolsNavigator.show(root.parent, ToolsNavigator.Diagnostics)
            }
        }
        RingButton {
            id: refreshButton
            objectName: "databaseDamagedRefresh"
            visible: notice.refreshHelps
            // The box places a hidden button still: one that is not offered takes no room.
            implicitWidth: visible ? Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                              implicitContentWidth + leftPadding + rightPadding) : 0
            text: L10n.refreshPlaylists
            highlighted: true
            onClicked: {
                notice.refreshPlaylists()
                root.close()
            }
        }
    }
}
