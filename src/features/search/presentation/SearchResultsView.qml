pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The results by kind, one row each: channels, movies, series, episodes, then
// the first programmes. Rows without matches take no room; Up and Down move
// between the rows that show, Up from the first goes back to the field.
Flickable {
    id: root

    required property SearchViewModel viewModel
    required property Item field

    // The first row that shows.
    function first(): Item {
        if (channelsRow.visible)
            return channelsRow
        if (moviesRow.visible)
            return moviesRow
        if (seriesRow.visible)
            return seriesRow
        return episodesRow.visible ? episodesRow : programmesSection
    }

    contentWidth: width
    contentHeight: column.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    component WideResult: FocusScope {
        id: tile
        required property int index
        required property string itemId
        required property string title
        required property string subtitle
        required property string imageUrl
        property string kind
        property string fallbackIcon: "movie"
        property int fillMode: Image.PreserveAspectCrop

        objectName: "result-" + tile.kind + "-" + tile.itemId
        focus: ListView.isCurrentItem
        width: 220
        height: wide.implicitHeight

        WideCard {
            id: wide
            width: parent.width
            title: tile.title
            subtitle: tile.subtitle
            imageUrl: tile.imageUrl
            fallbackIcon: tile.fallbackIcon
            fillMode: tile.fillMode
            artwork.focus: true
            onTapped: root.viewModel.activate(tile.kind, tile.index)
        }
    }

    component PosterResult: FocusScope {
        id: poster
        required property int index
        required property string itemId
        required property string title
        required property string subtitle
        required property string imageUrl
        property string kind

        objectName: "result-" + poster.kind + "-" + poster.itemId
        focus: ListView.isCurrentItem
        width: 130
        height: card.implicitHeight

        PosterCard {
            id: card
            width: parent.width
            title: poster.title
            subtitle: poster.subtitle
            imageUrl: poster.imageUrl
            artwork.focus: true
            onTapped: root.viewModel.activate(poster.kind, poster.index)
        }
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 0
        // Each row of results is one step.
        Navigation.rows: true
        Navigation.up: root.field

        SectionRow {
            id: channelsRow
            objectName: "channelsRow"
            Layout.fillWidth: true
            title: L10n.channels
            rowHeight: 200
            model: root.viewModel.channels
            delegate: WideResult {
                kind: "channel"
                fallbackIcon: "live_tv"
                fillMode: Image.PreserveAspectFit
            }
        }
        SectionRow {
            id: moviesRow
            objectName: "moviesRow"
            Layout.fillWidth: true
            title: L10n.moviesTitle
            rowHeight: 250
            model: root.viewModel.movies
            delegate: PosterResult { kind: "movie" }
        }
        NativeAdWidget {
            id: searchAd
            objectName: "searchInlineAd"
            Layout.fillWidth: true
            placement: "searchInline"
            // Only among enough results.
            enabled: root.viewModel.channels.count + root.viewModel.movies.count >= searchAd.offset
        }
        SectionRow {
            id: seriesRow
            objectName: "seriesRow"
            Layout.fillWidth: true
            title: L10n.seriesTitle
            rowHeight: 250
            model: root.viewModel.series
            delegate: PosterResult { kind: "series" }
        }
        SectionRow {
            id: episodesRow
            objectName: "episodesRow"
            Layout.fillWidth: true
            title: L10n.searchEpisodes
            rowHeight: 200
            model: root.viewModel.episodes
            delegate: WideResult { kind: "episode" }
        }

        // Each programme opens its sheet, as in the guide.
        FocusScope {
            id: programmesSection
            objectName: "programmesSection"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            implicitHeight: programmesColumn.implicitHeight
            visible: programmeRows.count > 0

            // Up from the first programme leaves for the rows above.
            ColumnLayout {
                id: programmesColumn
                width: parent.width
                spacing: 4
                Navigation.rows: true

                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    text: L10n.tvPrograms
                    font: Theme.text.headlineSmall.font
                    elide: Text.ElideRight
                }
                Repeater {
                    id: programmeRows
                    model: root.viewModel.programmes
                    delegate: Focusable {
                        id: programme
                        required property int index
                        required property string title
                        required property string subtitle
                        objectName: "programme-" + programme.index
                        Layout.fillWidth: true
                        implicitHeight: programmeLine.implicitHeight + 18
                        focus: programme.index === 0
                        label: programme.title
                        onTapped: root.viewModel.activate("programme", programme.index)

                        RowLayout {
                            id: programmeLine
                            anchors.fill: parent
                            anchors.leftMargin: 8
                            anchors.rightMargin: 8
                            spacing: 16

                            Label {
                                Layout.alignment: Qt.AlignVCenter
                                text: IconGlyphs.glyph("calendar")
                                color: Theme.colors.secondaryText
                                font.pixelSize: 22
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignVCenter
                                spacing: 2
                                Label {
                                    Layout.fillWidth: true
                                    text: programme.title
                                    textFormat: Text.PlainText
                                    // Both lines on the page's side, whatever script the title is in.
                                    horizontalAlignment: Text.AlignLeft
                                    font: Theme.text.titleSmall.font
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                Label {
                                    objectName: "programmeSubtitle"
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: programme.subtitle
                                    horizontalAlignment: Text.AlignLeft
                                    color: Theme.colors.secondaryText
                                    font: Theme.text.bodySmall.font
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
