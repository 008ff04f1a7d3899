import QtQuick
import Kelv

// Shows its content unchanged and pops up each new in-app announcement once
// over it, one dialog at a time.
Item {
    id: root

    default property alias content: holder.data
    readonly property AnnouncementPopupHostModel model: AnnouncementPopupHostModel {}

    Item {
        id: holder
        anchors.fill: parent
    }

    AnnouncementDialog {
        id: dialog
        announcement: root.model.current
        onOpenLinkRequested: url => root.model.openLink(url)
        onClosed: root.model.dialogClosed()
    }

    Connections {
        target: root.model
        function onCurrentChanged() {
            if (root.model.showing)
                dialog.open()
        }
    }
}
