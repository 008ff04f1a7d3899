pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// What support needs first: version, network, engine, playlists and the
// newest warnings and errors; the title bar's action copies the report.
LegalPage {
    id: root

    readonly property color green: "#34C77B"
    readonly property color amber: "#F5B84C"
    readonly property color red: "#EF5A6F"

    title: L10n.diagnostics
    // Its body is text: Up and Down scroll it from the title bar's buttons.
    Scrolling.area: flick

    actions: [
        ToolButton {
            objectName: "copyDiagnosticsButton"
            text: IconGlyphs.glyph("content_copy")
            font.pixelSize: 20
            Accessible.name: L10n.copyDiagnostics
            ToolTip.visible: hovered
            ToolTip.text: L10n.copyDiagnostics
            onClicked: viewModel.copy()
        }
    ]

    DiagnosticsViewModel {
        id: viewModel
        objectName: "diagnosticsViewModel"
        onCopied: copiedBar.open()
    }

    // Sized from its texts as laid out at their width; positioned, not laid
    // out: nested layouts measured wrapped texts before their width was known.
    component InfoRow: Item {
        id: infoRow
        property string icon
        property color iconColor: Theme.colors.text
        property string title
        property string subtitle
        property int iconSize: 22
        property bool dense: false
        readonly property real margin: dense ? 4 : 8
        Layout.fillWidth: true
        implicitHeight: Math.max(iconLabel.implicitHeight, texts.implicitHeight) + 2 * margin
        Label {
            id: iconLabel
            anchors.left: parent.left
            y: infoRow.margin
            text: IconGlyphs.glyph(infoRow.icon)
            color: infoRow.iconColor
            font.pixelSize: infoRow.iconSize
        }
        Column {
            id: texts
            anchors.left: iconLabel.right
            anchors.leftMargin: 16
            anchors.right: parent.right
            y: infoRow.margin
            spacing: 2
            Label {
                width: parent.width
                textFormat: Text.PlainText
                text: infoRow.title
                wrapMode: Text.Wrap
                font.pixelSize: infoRow.dense ? 12 : 15
                // Log lines read left to right in every language.
                LayoutMirroring.enabled: infoRow.dense ? false : infoRow.LayoutMirroring.enabled
                horizontalAlignment: Text.AlignLeft
            }
            Label {
                width: parent.width
                visible: text.length > 0
                textFormat: Text.PlainText
                text: infoRow.subtitle
                wrapMode: Text.Wrap
                color: Theme.colors.secondaryText
                font.pixelSize: 12
            }
        }
    }

    component Heading: ColumnLayout {
        id: heading
        property string text
        Layout.fillWidth: true
        Layout.topMargin: 8
        MenuSeparator { Layout.fillWidth: true }
        Label {
            textFormat: Text.PlainText
            text: heading.text
            color: Theme.colors.primary
            font.bold: true
        }
    }

    Flickable {
        id: flick
        objectName: "diagnosticsList"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 0

            InfoRow {
                objectName: "diagnosticsVersion"
                icon: "info"
                title: L10n.version
                subtitle: viewModel.versionText
            }
            InfoRow {
                objectName: "diagnosticsNetwork"
                icon: viewModel.online ? "wifi" : "wifi_off"
                iconColor: viewModel.online ? root.green : root.red
                title: L10n.network
                subtitle: viewModel.online ? L10n.online : L10n.offline
            }
            InfoRow {
                objectName: "diagnosticsEngine"
                icon: "play"
                title: L10n.playerEngine
                subtitle: viewModel.engineText
            }

            Heading { text: L10n.sectionPlaylists }
            Repeater {
                objectName: "diagnosticsPlaylists"
                model: viewModel.playlists
                delegate: InfoRow {
                    required property string optionLabel
                    required property var optionValue
                    required property string optionIcon
                    readonly property string kind: optionIcon
                    title: optionLabel
                    subtitle: optionValue
                    icon: ({unknown: "help", online: "check", slow: "speed", offline: "cloud_off",
                               authFailed: "lock"})[kind] ?? "help"
                    iconColor: ({online: root.green, slow: root.amber, offline: root.red,
                                    authFailed: root.red})[kind] ?? Theme.colors.text
                }
            }

            Heading { text: L10n.recentWarnings }
            InfoRow {
                objectName: "diagnosticsNoProblems"
                visible: viewModel.problems.count === 0
                icon: "check"
                title: L10n.noRecentProblems
            }
            Repeater {
                objectName: "diagnosticsProblems"
                model: viewModel.problems
                delegate: InfoRow {
                    required property string optionLabel
                    required property var optionValue
                    required property string optionIcon
                    readonly property string kind: optionIcon
                    title: optionLabel
                    subtitle: optionValue
                    dense: true
                    iconSize: 18
                    icon: kind === "error" ? "error" : "warning"
                    iconColor: kind === "error" ? root.red : root.amber
                }
            }
        }
    }

    ToolTip {
        id: copiedBar
        objectName: "diagnosticsCopied"
        x: (root.width - width) / 2
        y: root.height - height - 32
        timeout: 3000
        text: L10n.diagnosticsCopied
    }
}
