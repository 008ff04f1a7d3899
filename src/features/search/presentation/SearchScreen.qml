pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The search page: the field, then recent searches, the results by kind or
// the no-results notice. Typing anywhere on the page goes to the field, Down
// moves into the results, Enter plays or opens, Escape clears.
FocusScope {
    id: root

    readonly property alias viewModel: vm

    focus: true

    SearchViewModel {
        id: vm
        onQueryReplaced: text => field.text = text
    }

    // Escape clears, while there is something to clear.
    Navigation.backEnabled: field.text !== "" || vm.view !== "idle"
    Navigation.backTo: field
    Navigation.onBack: vm.clear()
    Keys.onPressed: event => {
        if (field.activeFocus || !vm.isTyping(event.text, event.modifiers))
            return
        field.forceActiveFocus()
        field.insert(field.cursorPosition, event.text)
        vm.setQuery(field.text)
        event.accepted = true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TextField {
            id: field
            objectName: "searchField"
            Layout.fillWidth: true
            Layout.margins: 24
            Layout.bottomMargin: 8
            focus: true
            placeholderText: L10n.searchHint
            leftPadding: UiContext.rightToLeft ? (clearButton.visible ? 48 : 16) : 48
            rightPadding: UiContext.rightToLeft ? 48 : (clearButton.visible ? 48 : 16)
            Accessible.name: L10n.searchHint
            onTextEdited: vm.setQuery(text)
            // Down enters the first row of results, or the first recent search.
            Navigation.down: vm.view === "results" ? results.first()
                                                   : vm.view === "idle" && recentChips.count > 0 ? recentChips.itemAt(0) : null

            Label {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.leftMargin: 14
                text: IconGlyphs.glyph("search")
                color: Theme.colors.secondaryText
                font.pixelSize: 20
            }
            ToolButton {
                id: clearButton
                objectName: "clearSearch"
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                visible: field.text !== ""
                focusPolicy: Qt.NoFocus
                text: IconGlyphs.glyph("close")
                Accessible.name: L10n.clearSearch
                ToolTip.visible: hovered
                ToolTip.text: L10n.clearSearch
                onClicked: {
                    vm.clear()
                    field.forceActiveFocus()
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            // A recent search chosen by the keyboard: on to its results as the chips go.
            Navigation.firstFocus: vm.view === "results" ? results.first() : null

            EmptyState {
                objectName: "searchEverything"
                anchors.fill: parent
                visible: vm.view === "idle" && vm.recentSearches.length === 0
                icon: "search"
                title: L10n.searchEverythingTitle
                body: L10n.searchEverythingBody
            }

            EmptyState {
                objectName: "noResults"
                anchors.fill: parent
                visible: vm.view === "noResults"
                icon: "search_off"
                title: L10n.noResultsTitle
                body: L10n.noResultsBody
            }

            ColumnLayout {
                objectName: "recentSearches"
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                visible: vm.view === "idle" && vm.recentSearches.length > 0
                spacing: 12

                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: L10n.recentSearches
                    font: Theme.text.titleMedium.font
                    elide: Text.ElideRight
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Navigation.across: true
                    Navigation.up: field

                    Repeater {
                        id: recentChips
                        model: vm.recentSearches
                        delegate: Focusable {
                            id: chip
                            required property string modelData
                            required property int index
                            objectName: "recent-" + chip.modelData
                            width: Math.min(chipText.implicitWidth + 40, 320)
                            height: 40
                            radius: 20
                            label: chip.modelData
                            onTapped: vm.chooseRecent(chip.modelData)

                            Rectangle {
                                anchors.fill: parent
                                radius: 17
                                color: Theme.colors.raisedSurface
                                border.width: 1
                                border.color: Theme.colors.outline
                            }
                            Label {
                                id: chipText
                                anchors.centerIn: parent
                                width: Math.min(implicitWidth, chip.width - 32)
                                text: chip.modelData
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Theme.text.labelLarge.font
                            }
                        }
                    }
                }
                Item { Layout.fillHeight: true }
            }

            SearchResultsView {
                id: results
                objectName: "searchResults"
                anchors.fill: parent
                visible: vm.view === "results"
                viewModel: vm
                field: field
            }
        }
    }

    ProgramSheet {
        program: vm.programSheet
    }
}
