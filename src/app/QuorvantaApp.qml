pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kelv

// The root view: renders the router's page stack in the chosen theme,
// language direction and animation mode.
Item {
    id: root

    readonly property var router: AppContext.router

    // The theme-mode setting picks light or dark; both themes are built in C++.
    Binding {
        target: Theme
        property: "dark"
        value: AppContext.darkTheme
    }

    Material.theme: Theme.dark ? Material.Dark : Material.Light
    // App bars take the page background; active tracks, indicators, focused
    // fields and progress take the brand primary.
    Material.primary: Theme.colors.background
    Material.accent: Theme.colors.primary
    Material.background: Theme.colors.background
    Material.foreground: Theme.colors.text
    LayoutMirroring.enabled: AppContext.rightToLeft
    LayoutMirroring.childrenInherit: true

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
        Behavior on color {
            enabled: !AppContext.reduceAnimations
            ColorAnimation { duration: Theme.metrics.themeChangeMs }
        }
    }

    // Below the pages, so a page's own drop target (the add-playlist picker) comes first.
    DropArea {
        objectName: "windowDropArea"
        anchors.fill: parent
        onEntered: drag => drag.accepted = PlaylistFileDrop.accepts(drag.urls)
        onDropped: drop => {
            if (PlaylistFileDrop.open(drop.urls))
                drop.accept()
        }
    }

    Repeater {
        model: root.router ? root.router.stack : []

        // Shell pages sit inside the app shell with its sidebar; root pages fill the window.
        delegate: Loader {
            id: entry

            required property var modelData
            required property int index

            anchors.fill: parent
            visible: index === (root.router ? root.router.stack.length - 1 : 0)
            Component.onCompleted: {
                const frame = entry.modelData.shell ? "AppShell" : "PageLoader"
                setSource(AppContext.pageUrl(frame), {
                    location: entry.modelData.location,
                    page: entry.modelData.page,
                    params: entry.modelData.params
                })
            }
        }
    }

    PasswordPromptDialog {}

    Label {
        anchors.centerIn: parent
        visible: root.router !== null && root.router.error !== ""
        textFormat: Text.PlainText
        text: root.router ? root.router.error : ""
    }
}
