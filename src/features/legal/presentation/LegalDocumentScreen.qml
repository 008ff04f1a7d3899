import QtQuick
import QtQuick.Controls
import Kelv

// One legal document on a read-only page; a spinner until its text is there.
LegalPage {
    id: root

    property int document: LegalNavigator.Terms

    title: viewModel.title
    // Its body is text: the keys scroll it from the title bar's back button.
    Scrolling.area: body

    LegalDocumentViewModel {
        id: viewModel
        document: root.document
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: !viewModel.loaded
        running: visible
    }

    LegalMarkdownView {
        id: body
        objectName: "legal-" + viewModel.stem
        anchors.fill: parent
        visible: viewModel.loaded
        markdown: viewModel.markdown
    }
}
