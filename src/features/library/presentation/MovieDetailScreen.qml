pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The page of route "/movies/detail/:id".
DetailPage {
    id: root

    property var params: ({})

    fallbackIcon: "movie"
    missingTitle: L10n.movieNotFound
    firstControl: playButton

    detail: MovieDetailViewModel {
        id: movie
        itemId: root.params.id ?? ""
    }

    Label {
        objectName: "detailTitle"
        Layout.fillWidth: true
        // On the page's reading side, whatever the title's script (mirrored).
        horizontalAlignment: Text.AlignLeft
        text: movie.title
        textFormat: Text.PlainText
        font: Theme.text.displaySmall.font
        wrapMode: Text.Wrap
    }
    Flow {
        Layout.fillWidth: true
        spacing: 16
        Repeater {
            model: movie.facts
            delegate: Label {
                required property string modelData
                text: modelData
                textFormat: Text.PlainText
                color: Theme.colors.secondaryText
            }
        }
        Label {
            objectName: "movieRating"
            visible: movie.rating !== ""
            text: IconGlyphs.glyph("star") + " " + movie.rating
            textFormat: Text.PlainText
            color: Theme.colors.secondaryText
        }
        Label {
            objectName: "movieGenres"
            visible: movie.genres !== ""
            width: Math.min(implicitWidth, parent.width)
            wrapMode: Text.Wrap
            text: movie.genres
            textFormat: Text.PlainText
            color: Theme.colors.secondaryText
        }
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
            highlighted: true
            text: IconGlyphs.glyph("play") + "  " + movie.playLabel
            onClicked: movie.play()
        }
        Button {
            objectName: "fromStartButton"
            visible: movie.resumeOffered
            flat: true
            text: L10n.fromStart
            onClicked: movie.playFromStart()
        }
        FavoriteButton {
            favorite: movie.favorite
            onClicked: movie.toggleFavorite()
        }
    }
    Label {
        objectName: "detailPlot"
        Layout.fillWidth: true
        visible: text !== ""
        text: movie.plot
        textFormat: Text.PlainText
        font: Theme.text.bodyLarge.font
        wrapMode: Text.Wrap
    }
    Repeater {
        model: [[L10n.cast, movie.cast], [L10n.director, movie.director]]
        delegate: Label {
            required property var modelData
            Layout.fillWidth: true
            visible: modelData[1] !== ""
            text: modelData[0] + ":  " + modelData[1]
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }
    SectionRow {
        objectName: "relatedRow"
        Layout.fillWidth: true
        Layout.leftMargin: -24
        title: L10n.moreLikeThis
        rowHeight: 260
        model: movie.related
        // A scope, so that the poster it holds takes the keyboard the row gives it.
        delegate: FocusScope {
            id: relatedCell
            required property int index
            required property string title
            required property string poster
            required property string subtitle
            objectName: "related-" + index
            width: 140
            height: relatedCard.implicitHeight
            PosterCard {
                id: relatedCard
                width: 140
                artwork.focus: true
                title: relatedCell.title
                imageUrl: relatedCell.poster
                subtitle: relatedCell.subtitle
                onTapped: movie.openRelated(relatedCell.index)
            }
        }
    }
}
