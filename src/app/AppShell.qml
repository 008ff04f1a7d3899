pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Kelv

// The frame of every shell page: the sidebar on the leading side, then the
// page with the banner slot under it.
FocusScope {
    id: root

    required property string location
    required property string page
    property var params: ({})
    // Opened over another page (a detail over its grid): Escape leaves it
    // the way its back button does, not for the sidebar.
    property bool pushed: false
    readonly property alias model: shellModel

    AppShellModel {
        id: shellModel
        location: root.location
        windowWidth: root.width
        windowHeight: root.height
    }

    // New in-app announcements pop up over whatever shell page is open.
    AnnouncementPopupHost {
        anchors.fill: parent

        RowLayout {
            anchors.fill: parent
            spacing: 0

            // Its own focus scope, so traversal runs through the sidebar before the page.
            FocusScope {
                id: sidebar
                objectName: "sidebar"
                Layout.fillHeight: true
                Layout.preferredWidth: shellModel.sidebarWidth
                activeFocusOnTab: false
                // Up and Down run through the destinations, the bell and the
                // profile; the keyboard comes in on the page's own destination
                // and goes on into the page.
                Navigation.rows: true
                Navigation.entry: destinationList.selectedItem
                Navigation.after: content

                Rectangle {
                    anchors.fill: parent
                    color: Theme.colors.surface
                    Rectangle {
                        anchors.right: parent.right
                        width: 1
                        height: parent.height
                        color: Theme.colors.outline
                    }
                }

                ColumnLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    anchors.topMargin: 24
                    anchors.bottomMargin: 24
                    spacing: 0

                    QuorvantaLogo {
                        objectName: "sidebarLogo"
                        Layout.fillWidth: true
                        size: 22
                        showName: !shellModel.collapsed
                    }

                    Item { Layout.preferredHeight: 32 }

                    ListView {
                        id: destinationList
                        objectName: "destinationList"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        spacing: 4
                        model: shellModel.destinations
                        boundsBehavior: Flickable.StopAtBounds
                        // The sidebar moves the focus; the list's current row does not follow it.
                        keyNavigationEnabled: false
                        property Item selectedItem: null
                        delegate: SidebarItem {
                            id: destination
                            width: ListView.view.width
                            onSelectedChanged: if (selected) destinationList.selectedItem = destination
                            Component.onCompleted: if (selected) destinationList.selectedItem = destination
                            collapsed: shellModel.collapsed
                            onActivated: path => shellModel.open(path)
                        }
                    }

                    AnnouncementBell {
                        Layout.alignment: shellModel.collapsed ? Qt.AlignHCenter : Qt.AlignLeading
                        Layout.leftMargin: shellModel.collapsed ? 0 : 8
                    }

                    SidebarProfileButton {
                        Layout.fillWidth: true
                        visible: shellModel.hasProfile
                        collapsed: shellModel.collapsed
                        name: shellModel.profileName
                        avatarIndex: shellModel.profileAvatarIndex
                        onActivated: shellModel.switchProfile()
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                FocusScope {
                    id: content
                    objectName: "shellContent"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    focus: true
                    // Escape and Back that nothing in the page takes, and Left
                    // at the page's leading edge, go to the page's sidebar entry.
                    Navigation.backTo: sidebar
                    Navigation.backEnabled: !root.pushed
                    Navigation.before: sidebar

                    PageLoader {
                        id: pageLoader
                        anchors.fill: parent
                        focus: true
                        page: root.page
                        params: root.params
                    }
                }

                ShellBanner {
                    Layout.fillWidth: true
                    placement: shellModel.showsBanner ? shellModel.bannerPlacement : ""
                }
            }
        }
    }
}
