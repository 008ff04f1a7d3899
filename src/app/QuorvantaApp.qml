pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Kelv

// The root view: renders the router's page stack in the chosen theme,
// language direction and animation mode.
AppStage {
    id: root

    focus: true
    readonly property var router: UiContext.router

    // The theme-mode setting picks light or dark; both themes are built in C++.
    Binding {
        target: Theme
        property: "dark"
        value: AppContext.darkTheme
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
            // The page on top takes the keyboard, so a page opened over
            // another gets its keys at once.
            focus: visible
            onLoaded: item.focus = true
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
