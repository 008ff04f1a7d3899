pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The page of "/settings": every setting with its current value, the
// playlists and profiles with their actions, and parental control.
Page {
    id: root

    readonly property alias viewModel: vm
    readonly property real dropdownWidth: vm.dropdownWidth(root.Window.width > 0 ? root.Window.width : root.width)

    SettingsViewModel {
        id: vm
    }

    // Coming in from the sidebar, the keyboard starts on the first row.
    Navigation.firstFocus: languageTile

    Connections {
        target: vm.playlists
        function onMessage(text) { snack.show(text, 4000) }
    }
    Connections {
        target: vm
        function onMessage(text) { snack.show(text, 4000) }
    }

    // Up and down only, with a vertical bar alone: a sideways bar would take
    // Left and Right, which go to the sidebar here as on every other page.
    Flickable {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: rowsColumn.implicitHeight
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        // Up and Down run through the rows, each scrolled into view.
        Navigation.rows: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: rowsColumn
            // Room for a row's ring and its halo at the window's edge and
            // inside the page's clip.
            x: 8
            width: scroll.width - 16
            spacing: 0

            Label {
                Layout.topMargin: 24
                Layout.leftMargin: 16
                Layout.bottomMargin: 24
                text: L10n.navSettings
                font.pixelSize: 32
            }

            SettingsSectionHeader { text: L10n.sectionGeneral }
            LanguageTile {
                id: languageTile
                Layout.fillWidth: true
                current: vm.language
                onChangeRequested: language => vm.setLanguage(language)
            }
            SettingsDropdownTile {
                objectName: "themeTile"
                glyph: "dark_mode"
                title: L10n.theme
                choice: vm.theme
                dropdownWidth: root.dropdownWidth
            }
            SettingsDropdownTile {
                objectName: "startupPageTile"
                glyph: "login"
                title: L10n.startupPage
                choice: vm.startupPage
                dropdownWidth: root.dropdownWidth
            }
            SettingsSwitchTile {
                objectName: "reduceAnimationsTile"
                glyph: "animation"
                title: L10n.reduceAnimations
                value: vm.reduceAnimations
                onSwitched: on => vm.reduceAnimations = on
            }
            SettingsSwitchTile {
                objectName: "settings-notifications"
                glyph: "notifications"
                title: L10n.notificationsTitle
                subtitle: L10n.notificationsSettingHint
                value: vm.notificationsEnabled
                onSwitched: on => vm.notificationsEnabled = on
            }
            SettingsSwitchTile {
                objectName: "autoPlayTile"
                glyph: "skip_next"
                title: L10n.autoplayNextEpisode
                value: vm.autoPlayNextEpisode
                onSwitched: on => vm.autoPlayNextEpisode = on
            }

            SettingsSectionHeader { text: L10n.sectionPlayback }
            SettingsDropdownTile {
                objectName: "playerEngineTile"
                glyph: "play_circle"
                title: L10n.playerEngine
                subtitle: L10n.playerEngineHint
                choice: vm.playerEngine
                dropdownWidth: root.dropdownWidth
            }
            SettingsDropdownTile {
                objectName: "bufferingTile"
                glyph: "download"
                title: L10n.buffering
                choice: vm.buffering
                dropdownWidth: root.dropdownWidth
            }
            SettingsDropdownTile {
                objectName: "audioModeTile"
                glyph: "grid_view"
                title: L10n.audioMode
                subtitle: L10n.multiScreen
                choice: vm.audioMode
                dropdownWidth: root.dropdownWidth
            }
            SettingsSwitchTile {
                objectName: "rememberLayoutTile"
                glyph: "history"
                title: L10n.rememberMultiScreenLayout
                value: vm.rememberMultiScreenLayout
                onSwitched: on => vm.rememberMultiScreenLayout = on
            }
            SettingsRow {
                objectName: "subtitleAppearanceRow"
                glyph: "subtitles"
                title: L10n.subtitleAppearance
                subtitle: vm.subtitleRowText
                enabled: vm.subtitleRowEnabled
                chevron: true
                onClicked: (subtitleSheet.createObject(root) as SubtitleSettingsSheet).open()
            }

            SettingsSectionHeader { text: L10n.sectionPlaylists }
            Repeater {
                objectName: "playlistRows"
                model: vm.playlists

                delegate: PlaylistTile {
                    id: tile
                    onRefreshRequested: vm.playlists.refresh(tile.playlistId)
                    onToggleRequested: vm.playlists.toggle(tile.playlistId)
                    onRenameRequested: renameDialog.ask(tile.playlistId, tile.name)
                    onIntervalRequested: intervalDialog.ask(tile.playlistId)
                    onDeleteRequested: deletePlaylistDialog.ask(tile.playlistId, tile.name)
                }
            }
            SettingsRow {
                objectName: "addPlaylistRow"
                glyph: "add"
                title: L10n.addPlaylist
                onClicked: vm.addPlaylist()
            }

            SettingsSectionHeader { text: L10n.sectionProfiles }
            Repeater {
                objectName: "profileRows"
                model: vm.profiles

                delegate: SettingsRow {
                    id: profileRow

                    required property string profileId
                    required property string name
                    required subtitle

                    glyph: "person"
                    title: profileRow.name
                    focusPolicy: Qt.NoFocus

                    ToolButton {
                        objectName: "editProfileButton"
                        text: IconGlyphs.glyph("edit")
                        font.pixelSize: 20
                        Accessible.name: L10n.editProfile
                        ToolTip.visible: hovered
                        ToolTip.text: L10n.editProfile
                        onClicked: (profileDialog.createObject(root, {editor: vm.profiles.editor(profileRow.profileId)}) as CreateProfileDialog).open()
                    }
                    ToolButton {
                        objectName: "deleteProfileButton"
                        text: IconGlyphs.glyph("delete")
                        font.pixelSize: 20
                        Accessible.name: L10n.delete_
                        ToolTip.visible: hovered
                        ToolTip.text: L10n.delete_
                        onClicked: deleteProfileDialog.ask(profileRow.profileId, profileRow.name)
                    }
                }
            }

            SettingsRow {
                objectName: "addProfileRow"
                glyph: "person_add"
                title: L10n.addProfile
                // The new profile is not made active.
                onClicked: (profileDialog.createObject(root, {editor: vm.profiles.editor("")}) as CreateProfileDialog).open()
            }

            SettingsSectionHeader { text: L10n.sectionParental }
            ParentalSettingsSection {
                objectName: "parentalSection"
                Layout.fillWidth: true
                onMessage: text => snack.show(text, 4000)
            }

            SettingsSectionHeader { text: L10n.sectionMultiDevice }
            SettingsRow {
                objectName: "syncTile"
                glyph: "cloud_sync"
                title: L10n.cloudSync
                subtitle: vm.pairing.syncSubtitle
                focusPolicy: Qt.NoFocus
            }
            SettingsRow {
                objectName: "pairWithPhoneRow"
                glyph: "qr_code"
                title: L10n.pairWithPhone
                subtitle: L10n.pairWithPhoneHint
                chevron: true
                onClicked: vm.pairing.openPairing(this)
            }
            SettingsRow {
                objectName: "watchTogetherRow"
                glyph: "group"
                title: L10n.watchTogether
                subtitle: L10n.wtNotConfigured
                focusPolicy: Qt.NoFocus
            }

            SettingsSectionHeader { text: L10n.sectionTools }
            SettingsRow {
                id: networkCheckRow
                objectName: "networkCheckRow"
                glyph: "network_check"
                title: L10n.networkCheck
                chevron: true
                onClicked: ToolsNavigator.show(networkCheckRow, ToolsNavigator.SpeedTest)
            }
            SettingsRow {
                id: diagnosticsRow
                objectName: "diagnosticsRow"
                glyph: "troubleshoot"
                title: L10n.diagnostics
                chevron: true
                onClicked: ToolsNavigator.show(diagnosticsRow, ToolsNavigator.Diagnostics)
            }

            SettingsSectionHeader { text: L10n.sectionAbout }
            Repeater {
                model: [
                    {key: "settings-faq", glyph: "help", text: L10n.faqTitle, document: LegalNavigator.Faq},
                    {key: "settings-privacy", glyph: "privacy", text: L10n.privacyPolicy, document: LegalNavigator.Privacy},
                    {key: "settings-kvkk", glyph: "shield", text: L10n.dataProtectionNotice,
                        document: LegalNavigator.DataProtection}
                ]

                delegate: SettingsRow {
                    id: legalRow

                    required property var modelData

                    objectName: legalRow.modelData.key
                    glyph: legalRow.modelData.glyph
                    title: legalRow.modelData.text
                    onClicked: LegalNavigator.show(legalRow, legalRow.modelData.document)
                }
            }
            SettingsRow {
                objectName: "settings-ad-privacy"
                glyph: "ads_click"
                title: L10n.advertisingAndPrivacy
                subtitle: L10n.privacyChoices
                onClicked: (adPrivacySheet.createObject(root) as AdPrivacySheet).open()
            }
            SettingsRow {
                id: termsRow
                objectName: "settings-terms"
                glyph: "gavel"
                title: L10n.termsOfUse
                onClicked: LegalNavigator.show(termsRow, LegalNavigator.Terms)
            }
            SettingsRow {
                id: licensesRow
                objectName: "licensesRow"
                glyph: "code"
                title: L10n.openSourceLicenses
                onClicked: LegalNavigator.showLicenses(licensesRow)
            }

            Item { Layout.preferredHeight: 48 }
        }
    }

    Component {
        id: subtitleSheet
        SubtitleSettingsSheet {
            onClosed: destroy()
        }
    }
    Component {
        id: adPrivacySheet
        AdPrivacySheet {
            onClosed: destroy()
        }
    }

    Component {
        id: profileDialog
        CreateProfileDialog {
            destroyOnClose: true
        }
    }

    RenamePlaylistDialog {
        id: renameDialog

        property string target

        function ask(id: string, name: string) {
            renameDialog.target = id
            renameDialog.currentName = name
            renameDialog.open()
        }
        onRenamed: name => vm.playlists.rename(renameDialog.target, name)
    }
    RefreshIntervalDialog {
        id: intervalDialog

        property string target

        function ask(id: string) {
            intervalDialog.target = id
            intervalDialog.open()
        }
        labels: vm.playlists.intervalLabels
        onChosen: choice => vm.playlists.setInterval(intervalDialog.target, choice)
    }
    ConfirmDeleteDialog {
        id: deletePlaylistDialog

        property string target

        function ask(id: string, name: string) {
            deletePlaylistDialog.target = id
            deletePlaylistDialog.title = L10n.messages.deletePlaylistTitle(name)
            deletePlaylistDialog.open()
        }
        objectName: "deletePlaylistDialog"
        body: L10n.deletePlaylistBody
        onConfirmed: vm.playlists.remove(deletePlaylistDialog.target)
    }
    ConfirmDeleteDialog {
        id: deleteProfileDialog

        property string target

        function ask(id: string, name: string) {
            deleteProfileDialog.target = id
            deleteProfileDialog.title = L10n.messages.deleteProfileTitle(name)
            deleteProfileDialog.open()
        }
        objectName: "deleteProfileDialog"
        body: L10n.deleteProfileBody
        onConfirmed: vm.profiles.remove(deleteProfileDialog.target)
    }

    ToolTip {
        id: snack
        objectName: "snack"
        x: (root.width - width) / 2
        y: root.height - height - 24
    }
}
