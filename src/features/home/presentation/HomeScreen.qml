pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Kelv

// The home page: rows of what to resume, favourites, recent channels and the
// newest catalogue items. Pulling the list down (or F5) refreshes it.
FocusScope {
    id: root

    readonly property alias viewModel: vm

    focus: true
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F5 || (event.key === Qt.Key_R && (event.modifiers & Qt.ControlModifier))) {
            vm.refresh()
            event.accepted = true
        }
    }

    HomeViewModel {
        id: vm
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: vm.status === "loading"
        running: visible
    }

    FailureView {
        anchors.fill: parent
        shown: vm.status === "error"
        focus: active
        failure: vm.failure
        onRetry: vm.refresh()
    }

    // Its button takes the keyboard while it shows; it gets its action only
    // while shown.
    EmptyState {
        objectName: "homeEmpty"
        anchors.fill: parent
        visible: vm.status === "empty"
        focus: visible
        icon: "play_circle"
        title: L10n.homeEmptyTitle
        body: L10n.homeEmptyBody
        actionLabel: vm.status === "empty" ? L10n.browseLiveTv : ""
        action: () => vm.browseLiveTv()
    }

    ListView {
        id: rows
        objectName: "homeRows"
        anchors.fill: parent
        visible: vm.status === "ready"
        focus: true
        // Rows arrive after the page is made: a list that starts empty keeps
        // no current row (and so no focused card) unless it is asked for one.
        currentIndex: 0
        clip: true
        topMargin: 16
        bottomMargin: 16
        keyNavigationEnabled: true
        highlightMoveDuration: 120
        boundsBehavior: Flickable.DragOverBounds
        model: vm.rows
        // The arrows pass over an ad slot that has no ad.
        Navigation.rows: true
        delegate: FocusScope {
            id: entry

            required property string name
            required property string title
            required property bool wide
            required property real cardWidth
            required property bool seeAll
            required property QtObject cards
            required property real rowHeight
            required property string adPlacement
            readonly property bool isAd: entry.adPlacement !== ""

            width: ListView.view.width
            height: entry.isAd ? inlineAd.implicitHeight : section.implicitHeight

            NativeAdWidget {
                id: inlineAd
                objectName: entry.isAd ? entry.name : ""
                width: parent.width
                focus: entry.isAd
                placement: entry.adPlacement
            }
            CardSectionRow {
                id: section
                objectName: "homeRow-" + entry.name
                width: parent.width
                visible: !entry.isAd
                focus: !entry.isAd
                title: entry.title
                wide: entry.wide
                cardWidth: entry.cardWidth
                rowHeight: entry.rowHeight
                model: entry.cards
                seeAllShown: entry.seeAll
                onActivated: index => vm.activate(entry.name, index)
                onSeeAll: vm.seeAll(entry.name)
            }
        }
        // Pull to refresh: let go after dragging the list 72 px past its top.
        onDragEnded: if (rows.contentY < rows.originY - rows.topMargin - 72) vm.refresh()
    }
}
