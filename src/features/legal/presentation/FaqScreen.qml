pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The frequently asked questions as rows that expand to their answers.
LegalPage {
    id: root

    title: viewModel.title
    Navigation.firstFocus: list

    LegalDocumentViewModel {
        id: viewModel
        document: LegalNavigator.Faq
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: !viewModel.loaded
        running: visible
    }

    ListView {
        id: list
        objectName: "faq-list"
        anchors.fill: parent
        topMargin: 8
        bottomMargin: 8
        clip: true
        focus: true
        visible: viewModel.loaded
        keyNavigationEnabled: true
        ScrollBar.vertical: ScrollBar {}

        model: FaqModel {
            id: faq
            markdown: viewModel.markdown
        }

        delegate: ColumnLayout {
            id: entry

            required property int index
            required property string question
            required property string answer
            required property bool expanded

            // Inside the window with room for the ring, at the start edge.
            width: Math.min(list.width - 24, 760)
            x: L10n.isRightToLeft ? list.width - width - 12 : 12
            spacing: 0

            ItemDelegate {
                objectName: "faq-question-" + entry.index
                Layout.fillWidth: true
                focus: entry.ListView.isCurrentItem
                text: IconGlyphs.glyph(entry.expanded ? "expand_more" : "chevron_forward") + "  " + entry.question
                font: Theme.text.titleSmall.font
                onClicked: {
                    list.currentIndex = entry.index
                    faq.toggle(entry.index)
                }
            }
            Label {
                objectName: "faq-answer-" + entry.index
                visible: entry.expanded
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.bottomMargin: 16
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: entry.answer
                color: Theme.colors.secondaryText
                font: Theme.text.bodyMedium.font
            }
        }
    }
}
