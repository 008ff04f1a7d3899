pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// Chooses the live channel of one multi-screen slot: a centred dialog on wide
// windows, a sheet from the bottom otherwise.
AppPopup {
    id: picker

    required property MultiScreenViewModel vm
    readonly property ChannelPickerModel channels: vm.picker
    readonly property bool wide: parent ? parent.width >= 720 : true

    objectName: "channelPicker"
    modal: true
    focus: true
    width: wide ? Math.min(640, parent.width - 64) : parent.width
    height: wide ? Math.min(620, parent.height - 64) : parent.height * 0.85
    x: wide ? (parent.width - width) / 2 : 0
    y: wide ? (parent.height - height) / 2 : parent.height - height
    padding: 16
    Navigation.firstFocus: list
    onVisibleChanged: if (visible) list.currentIndex = 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Label {
            text: L10n.selectChannel
            font.pixelSize: 20
        }
        TextField {
            id: search
            objectName: "picker-search"
            Layout.fillWidth: true
            placeholderText: IconGlyphs.glyph("search") + " " + L10n.searchChannels
            text: picker.channels.searchText
            onTextEdited: picker.channels.searchText = text
            // Down goes straight to the channels found, past the filters.
            Navigation.down: list
        }
        // Up and Down go search, filters, category, channels; Left and Right along the filters.
        Row {
            id: filters
            objectName: "picker-filter"
            spacing: 4
            Navigation.across: true
            Navigation.up: search
            Navigation.down: category.visible ? category as Item : list as Item
            Navigation.entry: {
                for (let i = 0; i < filterChips.count; ++i) {
                    const chip = filterChips.itemAt(i);
                    if (chip && chip.checked)
                        return chip;
                }
                return null;
            }
            Repeater {
                id: filterChips
                model: [
                    { filter: ChannelPickerModel.All, label: L10n.all },
                    { filter: ChannelPickerModel.Favorites, label: IconGlyphs.glyph("favorite") + " " + L10n.navFavorites },
                    { filter: ChannelPickerModel.Recent, label: IconGlyphs.glyph("history") + " " + L10n.recent }
                ]
                delegate: Button {
                    required property var modelData
                    objectName: "picker-filter-" + modelData.filter
                    text: modelData.label
                    checkable: true
                    checked: picker.channels.filter === modelData.filter
                    onClicked: picker.channels.filter = modelData.filter
                }
            }
        }
        // The category of the filter All, chosen in the category sheet.
        Button {
            id: category
            objectName: "picker-category"
            Navigation.up: filters
            Navigation.down: list
            visible: picker.channels.filter === ChannelPickerModel.All
            Layout.fillWidth: true
            flat: true
            Accessible.name: L10n.messages.categorySelectorLabel(categories.selectorLabel)
            onClicked: categorySheet.open()
            contentItem: RowLayout {
                spacing: 8
                Label {
                    text: IconGlyphs.glyph("category")
                    font.pixelSize: 18
                }
                Label {
                    objectName: "pickerCategoryLabel"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: categories.selectorLabel
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Label { text: IconGlyphs.glyph("arrow_drop_down"); font.pixelSize: 20 }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                visible: picker.channels.loading
                running: visible
            }
            Label {
                objectName: "pickerEmpty"
                anchors.centerIn: parent
                visible: !picker.channels.loading && list.count === 0
                textFormat: Text.PlainText
                text: picker.channels.filter === ChannelPickerModel.Recent ? L10n.noRecentChannels : L10n.noChannelsInCategoryTitle
            }
            ListView {
                id: list
                objectName: "pickerList"
                anchors.fill: parent
                visible: !picker.channels.loading
                clip: true
                model: picker.channels
                keyNavigationEnabled: true
                // Up from the first row reaches what stands above it.
                Navigation.rows: true
                Navigation.up: category.visible ? category as Item : filters as Item

                // What a search or filter finds starts at its first row: Down
                // from the search lands there.
                Connections {
                    target: picker.channels
                    function onModelReset() {
                        list.currentIndex = 0;
                    }
                }
                delegate: ItemDelegate {
                    id: row
                    required property int index
                    required property string channelId
                    required property string name
                    required property string categoryName
                    required property string logoUrl
                    required property bool current
                    objectName: "picker-" + channelId
                    width: ListView.view.width
                    height: 56
                    highlighted: current || ListView.isCurrentItem
                    onClicked: picker.choose(index)
                    contentItem: RowLayout {
                        spacing: 12
                        ContentImage {
                            Layout.preferredWidth: 48
                            Layout.preferredHeight: 32
                            source: row.logoUrl
                            fillMode: Image.PreserveAspectFit
                            fallbackIcon: "live_tv"
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: row.name
                                horizontalAlignment: Text.AlignLeft
                                elide: Text.ElideRight
                            }
                            Label {
                                Layout.fillWidth: true
                                visible: row.categoryName.length > 0
                                textFormat: Text.PlainText
                                text: row.categoryName
                                horizontalAlignment: Text.AlignLeft
                                font.pixelSize: 12
                                opacity: 0.7
                                elide: Text.ElideRight
                            }
                        }
                        Label {
                            visible: row.current
                            text: IconGlyphs.glyph("check")
                            font.pixelSize: 20
                            color: Theme.colors.primary
                        }
                    }
                }
            }
        }
    }

    CategoryBrowserModel {
        id: categories
        kind: "live"
        selectedId: picker.channels.categoryId
        allLabel: L10n.allChannels
        countsActions: false
        onChosen: id => {
            categorySheet.close()
            picker.channels.categoryId = id
        }
    }
    CategorySheet {
        id: categorySheet
        browser: categories
    }

    function choose(row: int) {
        if (row < 0)
            return;
        picker.vm.choosePicked(row);
        picker.close();
    }
}
