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
        id: pages
        model: root.router ? root.router.pages : null

        // Shell pages sit inside the app shell with its sidebar; root pages fill the window.
        delegate: Loader {
            id: entry

            required property int index
            required property string page
            required property string location
            required property bool shell
            required property var params

            anchors.fill: parent
            visible: entry.index === pages.count - 1
            // The page on top takes the keyboard, so a page opened over
            // another gets its keys at once, and the one under it gets them
            // back when that closes.
            focus: visible
            Navigation.page: true
            // A page opened over another leaves by Escape and Back as by its
            // back button; the shell declares its own pages' way back.
            Navigation.onBack: root.router.pop()
            Navigation.backEnabled: entry.index > 0
            onLoaded: item.focus = true
            Component.onCompleted: {
                const properties = {
                    location: entry.location,
                    page: entry.page,
                    params: entry.params
                }
                if (entry.shell)
                    properties.pushed = entry.index > 0
                setSource(AppContext.pageUrl(entry.shell ? "AppShell" : "PageLoader"), properties)
            }
        }
    }

    PasswordPromptDialog {}
    DatabaseDamagedDialog {}

    Label {
        anchors.centerIn: parent
        visible: root.router !== null && root.router.error !== ""
        textFormat: Text.PlainText
        text: root.router ? root.router.error : ""
    }
}
