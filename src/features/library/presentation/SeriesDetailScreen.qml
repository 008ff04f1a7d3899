pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The page of route "/series/detail/:id".
DetailPage {
    id: root

    property var params: ({})

    fallbackIcon: "video_library"
    missingTitle: L10n.seriesNotFound
    // Without a next episode to play, the first one listed, else what the
    // notice in their place offers (the password, a retry).
    firstControl: series.hasNext ? playButton as Item
        : seasonEpisodes.count > 0 ? seasonEpisodes.itemAt(0) as Item
        : passwordNeeded.visible ? passwordNeeded.actionButton as Item
        : noEpisodes.actionButton as Item

    detail: SeriesDetailViewModel {
        id: series
        itemId: root.params.id ?? ""
    }

    Label {
        objectName: "detailTitle"
        Layout.fillWidth: true
        // On the page's reading side, whatever the title's script (mirrored).
        horizontalAlignment: Text.AlignLeft
        text: series.title
        textFormat: Text.PlainText
        font: Theme.text.displaySmall.font
        wrapMode: Text.Wrap
    }
    Label {
        Layout.fillWidth: true
        visible: text !== ""
        text: series.facts
        textFormat: Text.PlainText
        color: Theme.colors.secondaryText
        wrapMode: Text.Wrap
    }
    Flow {
        Layout.fillWidth: true
        Layout.topMargin: 4
        spacing: 12
        // Left and Right along the buttons; Up and Down are the page's rows.
        Navigation.across: true
        Button {
            id: playButton
            objectName: "playButton"
            visible: series.hasNext
            highlighted: true
            text: IconGlyphs.glyph("play") + "  " + series.playLabel
            onClicked: series.play()
        }
        FavoriteButton {
            favorite: series.favorite
            onClicked: series.toggleFavorite()
        }
    }
    Label {
        objectName: "detailPlot"
        Layout.fillWidth: true
        visible: text !== ""
        text: series.plot
        textFormat: Text.PlainText
        font: Theme.text.bodyLarge.font
        wrapMode: Text.Wrap
        maximumLineCount: 5
        elide: Text.ElideRight
    }

    BusyIndicator {
        objectName: "episodesLoading"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 24
        visible: series.episodesState === "fetching"
        running: visible
    }
    EmptyState {
        id: noEpisodes
        objectName: "noEpisodes"
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
        visible: series.episodesState === "none" || series.episodesState === "failed"
        icon: "tv_off"
        title: L10n.noEpisodesTitle
        body: L10n.noEpisodesBody
        actionLabel: series.episodesState === "failed" ? L10n.retry : ""
        action: () => series.retryEpisodes()
    }

    EmptyState {
        id: passwordNeeded
        objectName: "episodesPasswordNeeded"
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
        visible: series.episodesState === "password"
        icon: "lock"
        title: L10n.passwordNeeded
        body: series.passwordMessage
        actionLabel: L10n.validationEnterPassword
        action: () => series.askForPassword()
    }

    ListView {
        objectName: "seasonChips"
        Layout.fillWidth: true
        // Room for the focus ring's halo inside the clip.
        Layout.preferredHeight: 48
        leftMargin: 6
        rightMargin: 6
        visible: series.showsSeasons && series.episodesState === "ready"
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        model: series.seasons
        // A line of chips: the one the keyboard comes to, by any key, is
        // where the arrows go on from.
        Navigation.across: true
        delegate: Button {
            required property string optionLabel
            required property var optionValue
            required property bool optionChecked
            required property string optionKey
            objectName: optionKey
            text: optionLabel
            checkable: true
            checked: optionChecked
            highlighted: optionChecked
            onClicked: series.selectSeason(optionValue)
        }
    }

    Label {
        objectName: "seasonEmpty"
        Layout.fillWidth: true
        Layout.topMargin: 16
        visible: series.episodesState === "ready" && seasonEpisodes.count === 0
        text: L10n.noEpisodesTitle
        color: Theme.colors.secondaryText
        wrapMode: Text.Wrap
    }
    Repeater {
        id: seasonEpisodes
        model: series.episodesState === "ready" ? series.episodes : null
        delegate: EpisodeTile {
            Layout.fillWidth: true
            onActivated: row => series.playEpisode(row)
        }
    }
}
