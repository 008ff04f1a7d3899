import QtQuick

// The banner ad slot under a shell page. Each section gets its own slot
// ("shell-banner-" + placement); the ads area decides what it shows.
Item {
    id: root

    // Empty when the section or the window height shows no banner.
    property string placement

    objectName: root.placement === "" ? "" : "shell-banner-" + root.placement
    visible: root.placement !== ""
    implicitHeight: 0
}
