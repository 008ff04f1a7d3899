import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// The page of "/onboarding": welcome with the interface language, the legal
// acceptance, then the add-playlist body; each step fades into the next.
Page {
    id: root

    property var params: ({})
    readonly property OnboardingViewModel viewModel: model
    readonly property int fadeMs: UiContext.reduceAnimations ? 0 : 220

    background: Rectangle { color: Theme.colors.background }

    OnboardingViewModel {
        id: model
    }

    StackView {
        id: steps
        objectName: "onboardingSteps"
        anchors.fill: parent
        focus: true
        initialItem: welcome

        replaceEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: root.fadeMs }
        }
        replaceExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: root.fadeMs }
        }
    }

    Connections {
        target: model
        function onStepChanged() {
            // In the order of OnboardingViewModel.Step.
            steps.replace([welcome, legal, addPlaylist][model.step])
        }
    }

    // Unbound components reach `model` from here: Qt 6.4's StackView cannot
    // instantiate bound ones.
    // qmllint disable unqualified
    Component {
        id: welcome

        ScrollView {
            objectName: "welcome"
            focus: true
            contentWidth: availableWidth
            // Up and Down between the language and "Get started".
            Navigation.rows: true

            ColumnLayout {
                width: Math.min(parent.width - 48, 520)
                x: (parent.width - width) / 2
                spacing: 0

                Item { Layout.preferredHeight: 48 }

                QuorvantaLogo {
                    Layout.fillWidth: true
                    size: 40
                    showName: true
                }
                Label {
                    Layout.topMargin: 32
                    Layout.fillWidth: true
                    text: L10n.welcomeHeadline
                    wrapMode: Text.Wrap
                    font: Theme.text.displayLarge.font
                }
                Label {
                    Layout.topMargin: 16
                    Layout.fillWidth: true
                    // A right-to-left mark: the text opens with the Latin product
                    // name, which would otherwise set a left-to-right paragraph.
                    textFormat: Text.PlainText
                    text: (L10n.isRightToLeft ? "\u200F" : "") + L10n.welcomeBody
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.secondaryText
                    font: Theme.text.bodyLarge.font
                }
                Label {
                    Layout.topMargin: 32
                    text: L10n.language
                    font: Theme.text.labelLarge.font
                }
                LanguageSelector {
                    Layout.topMargin: 8
                    current: model.language
                    onChangeRequested: language => model.setLanguage(language)
                }
                Button {
                    objectName: "getStarted"
                    Layout.topMargin: 32
                    text: L10n.getStarted
                    highlighted: true
                    focus: true
                    onClicked: model.getStarted()
                }

                Item { Layout.preferredHeight: 48 }
            }
        }
    }

    Component {
        id: legal

        ScrollView {
            id: legalStep
            objectName: "legal"
            focus: true
            contentWidth: availableWidth
            // Up and Down through the documents, the box and the button.
            Navigation.rows: true

            ColumnLayout {
                width: Math.min(parent.width - 48, 560)
                x: (parent.width - width) / 2
                spacing: 0

                Item { Layout.preferredHeight: 48 }

                Label {
                    text: IconGlyphs.glyph("verified_user")
                    color: Theme.colors.primary
                    font.pixelSize: 48
                }
                Label {
                    Layout.topMargin: 24
                    Layout.fillWidth: true
                    text: L10n.legalTitle
                    // Set, so that it follows the page's direction, not its first word's.
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    font: Theme.text.headlineLarge.font
                }
                Label {
                    Layout.topMargin: 16
                    Layout.fillWidth: true
                    text: L10n.legalBody
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.secondaryText
                    font: Theme.text.bodyLarge.font
                }
                Flow {
                    Layout.topMargin: 24
                    Layout.fillWidth: true
                    spacing: 4
                    Navigation.across: true

                    Repeater {
                        model: [
                            {key: "onboarding-terms", text: L10n.termsOfUse, document: LegalNavigator.Terms},
                            {key: "onboarding-privacy", text: L10n.privacyPolicy, document: LegalNavigator.Privacy},
                            {key: "onboarding-kvkk", text: L10n.dataProtectionNotice, document: LegalNavigator.DataProtection}
                        ]

                        Button {
                            id: documentButton
                            required property var modelData
                            objectName: documentButton.modelData.key
                            text: documentButton.modelData.text
                            flat: true
                            onClicked: LegalNavigator.show(documentButton, documentButton.modelData.document)
                        }
                    }
                }
                CheckBox {
                    id: acceptBox
                    objectName: "legal-accept"
                    Layout.fillWidth: true
                    focus: true
                    text: L10n.legalAccept
                    checked: model.accepted
                    onCheckedChanged: model.accepted = checked
                    contentItem: Label {
                        // Past the box, which stands at the start edge.
                        leftPadding: acceptBox.mirrored ? 0 : acceptBox.indicator.width + acceptBox.spacing
                        rightPadding: acceptBox.mirrored ? acceptBox.indicator.width + acceptBox.spacing : 0
                        horizontalAlignment: Text.AlignLeft
                        textFormat: Text.PlainText
                        text: acceptBox.text
                        wrapMode: Text.Wrap
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                Button {
                    objectName: "legal-continue"
                    Layout.topMargin: 16
                    text: L10n.iUnderstand
                    highlighted: true
                    enabled: model.accepted
                    onClicked: model.acceptLegal()
                }

                Item { Layout.preferredHeight: 48 }
            }
        }
    }

    Component {
        id: addPlaylist

        AddPlaylistBody {
            objectName: "addPlaylist"
            focus: true
        }
    }
    // qmllint enable unqualified
}
