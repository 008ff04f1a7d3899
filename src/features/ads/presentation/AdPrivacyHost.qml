import QtQuick
import Kelv

// The advertising-and-privacy sheet, laid on the window. It belongs to no
// slot, so it stays open when the ads it was opened from go.
Item {
    id: host

    function open() {
        sheet.open()
    }

    AdPrivacySheet {
        id: sheet
        parent: host.parent
        onClosed: host.destroy()
    }
}
