import QtQuick
import QtQuick.Controls
import Kelv

// A failed import: the failure's texts, Retry, Edit details and, for
// addresses, the connection test.
ErrorState {
    id: root

    required property AddPlaylistViewModel viewModel

    failure: root.viewModel.failure
    onRetry: root.viewModel.retry()

    Button {
        objectName: "editDetailsButton"
        text: L10n.editDetails
        flat: true
        onClicked: root.viewModel.editDetails()
    }
    Button {
        objectName: "errorTestConnectionButton"
        visible: root.viewModel.failureOffersConnectionTest
        text: IconGlyphs.glyph("network_check") + "  " + L10n.testConnection
        flat: true
        onClicked: root.viewModel.testConnection()
    }
}
