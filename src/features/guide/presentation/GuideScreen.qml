pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The TV guide: the selected live category's channels against 26 hours of
// programmes. An empty category says so and offers all channels. The ruler and the grid stay left to right in every language.
FocusScope {
    id: root

    readonly property alias viewModel: vm

    focus: true

    GuideViewModel {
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
        onRetry: vm.retry()
    }

    // Its button takes the focus when it is made: it gets its action only
    // while shown.
    EmptyState {
        objectName: "noGuide"
        anchors.fill: parent
        visible: vm.status === "empty"
        focus: visible
        icon: "calendar"
        title: vm.categoryEmpty ? L10n.noChannelsInCategoryTitle : L10n.noGuideTitle
        body: vm.categoryEmpty ? L10n.guideCategoryEmptyBody : L10n.noGuideBody
        actionLabel: vm.status !== "empty" ? "" : vm.categoryEmpty ? L10n.allChannels : L10n.goToLiveTv
        action: () => vm.categoryEmpty ? vm.showAllChannels() : vm.goToLiveTv()
    }

    ColumnLayout {
        anchors.fill: parent
        visible: vm.status === "ready"
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 12
            Layout.bottomMargin: 8
            spacing: 12

            Label {
                Layout.fillWidth: true
                text: L10n.tvGuide
                font: Theme.text.headlineSmall.font
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Button {
                id: nowButton
                objectName: "guideNowButton"
                text: IconGlyphs.glyph("schedule") + "  " + L10n.now
                flat: false
                onClicked: vm.jumpToNow()
                Navigation.down: grid
            }
        }

        // Time runs left to right whatever the interface language.
        Item {
            id: gridArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Room for a ring and its halo at the window's edge, on the side
            // away from the sidebar: the programmes' end, or in Arabic the
            // channels. The column is mirrored there, so it is its right
            // margin either way.
            Layout.rightMargin: 8
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true

            Item {
                id: ruler
                objectName: "guideRuler"
                x: vm.channelColumnWidth
                width: parent.width - x
                height: vm.rulerHeight
                clip: true

                Row {
                    x: -vm.offset
                    Repeater {
                        model: vm.hourLabels
                        delegate: Item {
                            required property string modelData
                            width: vm.hourWidth
                            height: vm.rulerHeight
                            Label {
                                x: 8
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: parent.modelData
                                color: Theme.colors.secondaryText
                                font: Theme.text.labelMedium.font
                            }
                            Rectangle {
                                width: 1
                                height: 8
                                anchors.bottom: parent.bottom
                                color: Theme.colors.outline
                            }
                        }
                    }
                }
            }
            Rectangle {
                id: divider
                y: ruler.height
                width: parent.width
                height: 1
                color: Theme.colors.outline
            }

            ListView {
                id: grid
                objectName: "guideGrid"
                y: divider.y + 1
                width: parent.width
                height: parent.height - y - hbar.height
                clip: true
                focus: true
                // The keyboard coming in takes the first row. Up and Down keep
                // to the time the keyboard was last at, from the programme on
                // air on; "Now" puts it back there.
                Navigation.rows: true
                Navigation.up: nowButton
                Aligned.place: vm.focusX
                // Rows outside the view are not made: each fetches its own programmes.
                cacheBuffer: 0
                boundsBehavior: Flickable.StopAtBounds
                keyNavigationEnabled: false
                highlightMoveDuration: 0
                model: vm.channels
                delegate: GuideRow {
                    width: grid.width
                    guide: vm
                }
                onWidthChanged: vm.viewportWidth = Math.max(0, grid.width - vm.channelColumnWidth)
                Component.onCompleted: vm.viewportWidth = Math.max(0, grid.width - vm.channelColumnWidth)

                // Shift with the wheel, or a sideways wheel, moves time.
                WheelHandler {
                    acceptedModifiers: Qt.ShiftModifier
                    target: null
                    onWheel: event => vm.scrollBy(-(event.angleDelta.y || event.angleDelta.x) / 2)
                }
                WheelHandler {
                    orientation: Qt.Horizontal
                    target: null
                    onWheel: event => vm.scrollBy(-event.angleDelta.x / 2)
                }
                DragHandler {
                    id: drag
                    target: null
                    yAxis.enabled: false
                    property real startOffset
                    onActiveChanged: if (active) drag.startOffset = vm.offset
                    onTranslationChanged: if (active) vm.offset = drag.startOffset - translation.x
                }
            }

            ScrollBar {
                id: hbar
                objectName: "guideScrollBar"
                orientation: Qt.Horizontal
                x: vm.channelColumnWidth
                width: parent.width - x
                anchors.bottom: parent.bottom
                policy: ScrollBar.AlwaysOn
                size: vm.viewportWidth / vm.stripWidth
                onPositionChanged: if (pressed) vm.offset = position * vm.stripWidth
            }
            // The bar follows the offset except while it is dragged.
            Binding {
                target: hbar
                property: "position"
                value: vm.offset / vm.stripWidth
                when: !hbar.pressed
            }
        }
    }

    ProgramSheet {
        program: vm.sheet
    }
}
