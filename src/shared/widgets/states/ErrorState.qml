import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// A centred view of a failure with a retry button and optional extra actions;
// while the data file is known to be damaged, it says so and offers the report.
// Its failure may be set just after it is made (FailureView): the texts stay
// empty until then.
ScrollView {
    id: root

    required property FailureInfo failure
    default property alias extraActions: actions.data

    signal retry

    contentWidth: availableWidth

    ColumnLayout {
        width: Math.min(root.availableWidth, 420)
        x: (root.availableWidth - width) / 2
        spacing: 0

        Item { Layout.preferredHeight: 32 }

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: IconGlyphs.glyph(root.failure ? root.failure.icon : "")
            color: "#F5B84C"
            font.pixelSize: 48
        }
        Label {
            Layout.topMargin: 24
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.failure ? root.failure.title : ""
            font.pixelSize: 24
        }
        Label {
            objectName: "failureMessage"
            Layout.topMargin: 8
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.failure ? root.failure.message : ""
            opacity: 0.8
        }
        Label {
            Layout.topMargin: 8
            Layout.fillWidth: true
            visible: root.failure !== null && root.failure.hasDetail
            textFormat: Text.PlainText
            text: root.failure ? root.failure.detail : ""
            LayoutMirroring.enabled: false
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            font.pixelSize: 11
            opacity: 0.7
        }
        Label {
            objectName: "failureDataDamaged"
            Layout.topMargin: 16
            Layout.fillWidth: true
            visible: DataDamage.known
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: L10n.failureDataDamaged
            opacity: 0.8
        }
        Flow {
            id: actions
            Layout.topMargin: 24
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 420
            spacing: 8
            Navigation.across: true

            Button {
                id: retryButton
                objectName: "retryButton"
                text: IconGlyphs.glyph("refresh") + "  " + L10n.retry
                highlighted: true
                focus: true
                onClicked: root.retry()
                Component.onCompleted: forceActiveFocus()
            }
            // The report lists the damage, for the user or for support.
            Button {
                objectName: "failureDiagnostics"
                visible: DataDamage.known
                text: L10n.diagnostics
                flat: true
                onClicked: DataDamage.showReport(root)
            }
        }

        Item { Layout.preferredHeight: 32 }
    }
}
