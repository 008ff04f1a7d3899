import QtQuick
import QtQuick.Layouts
import Kelv

// The parental-control rows: one set-up row while off; otherwise the lock,
// the locked categories, Change PIN and Turn off.
ColumnLayout {
    id: root

    readonly property alias viewModel: vm
    signal message(string text)

    spacing: 0
    // The row that replaces the one the keyboard was on (set up, then turned off).
    Navigation.firstFocus: vm.parentalEnabled ? lockRow : setupRow

    ParentalSettingsViewModel {
        id: vm
        onSetPinRequested: setPinDialog.open()
        onCategoriesEditorRequested: categoriesDialog.open()
        onMessage: text => root.message(text)
        onPinPromptRequested: (pinHash, title) => {
            const dialog = pinDialog.createObject(root) as PinDialog
            dialog.prompt.pinHash = pinHash
            dialog.prompt.title = title
            dialog.finished.connect(unlocked => vm.answerPin(unlocked))
            dialog.open()
        }
    }

    Component {
        id: pinDialog
        PinDialog {
            destroyOnClose: true
        }
    }

    SettingsRow {
        id: setupRow
        objectName: "setupParentalRow"
        visible: !vm.parentalEnabled
        glyph: "shield"
        title: L10n.setupParental
        subtitle: L10n.setupParentalHint
        onClicked: vm.setUp()
    }
    SettingsRow {
        id: lockRow
        objectName: "lockRow"
        visible: vm.parentalEnabled
        glyph: vm.unlocked ? "lock_open" : "lock"
        title: vm.unlocked ? L10n.unlockedSession : L10n.lockedHidden
        subtitle: L10n.tapToLockUnlock
        onClicked: vm.toggleLock()
    }
    SettingsRow {
        objectName: "lockedCategoriesRow"
        visible: vm.parentalEnabled
        glyph: "category"
        title: L10n.lockedCategories
        subtitle: vm.lockedCountText
        onClicked: vm.editLockedCategories()
    }
    SettingsRow {
        objectName: "changePinRow"
        visible: vm.parentalEnabled
        glyph: "pin"
        title: L10n.changePin
        onClicked: vm.changePin()
    }
    SettingsRow {
        objectName: "turnOffParentalRow"
        visible: vm.parentalEnabled
        glyph: "shield"
        title: L10n.turnOffParental
        onClicked: vm.turnOff()
    }

    SetPinDialog {
        id: setPinDialog
        viewModel: vm
    }
    LockedCategoriesDialog {
        id: categoriesDialog
        viewModel: vm
    }
}
