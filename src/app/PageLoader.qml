import QtQuick
import Kelv

// Loads the QML page of a route and hands it the route's parameters.
Loader {
    id: root

    required property string page
    // The matched location of the route, for pages that show it.
    property string location
    property var params: ({})

    focus: true
    source: AppContext.pageUrl(root.page)
    onLoaded: {
        // The page takes the focus of its frame, so its own focused control
        // answers the keyboard from the first frame.
        item.focus = true
        if (item.hasOwnProperty("params"))
            item.params = root.params
    }
}
