import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// One row of the category list: an entry, the hidden-section header, or a
// hidden category with its Restore button. Its components are not bound to
// this file's context: Qt 6.4 refuses to make a bound component in a Loader
// of a view's delegate, and the header and button would never show. A focus
// scope: the keyboard the list gives the row goes on to the entry's frame.
FocusScope {
    id: root

    required property int index
    required property string kind
    required property string categoryId
    required property string name
    required property int count
    required property string icon
    required property bool selected
    required property bool canHide
    required property string key
    property bool showHidden: false

    signal activated(int index)
    signal hideRequested(string id)
    signal restoreAllRequested

    objectName: root.key
    implicitHeight: 48
    // Right reaches the row's hide or restore button (the header's Restore
    // all); Up and Down stay the list's.
    Navigation.across: true

    // The unbound components below reach `root` through this file's context.
    // qmllint disable unqualified
    // The hidden section's header: expands or collapses the hidden rows.
    // Loaded only where shown: a list opening creates a screenful of rows at once.
    Loader {
        anchors.fill: parent
        active: root.kind === "hiddenHeader"
        focus: active
        sourceComponent: RowLayout {
            Button {
                objectName: "hiddenToggle"
                Layout.fillWidth: true
                focus: true
                flat: true
                text: IconGlyphs.glyph(root.showHidden ? "expand_less" : "expand_more") + "  "
                      + L10n.hiddenCategories + " (" + root.count + ")"
                // A heading in the rail's own case and size: in capitals it did not fit beside Restore all.
                font.pixelSize: Theme.text.labelMedium.size
                font.weight: Font.DemiBold
                font.capitalization: Font.MixedCase
                leftPadding: 4
                rightPadding: 4
                onClicked: root.activated(root.index)
            }
            // An icon, so the header's own text keeps the width of the rail.
            ToolButton {
                objectName: "restoreAll"
                Layout.preferredWidth: 36
                visible: root.showHidden
                text: IconGlyphs.glyph("visibility")
                font.pixelSize: 18
                Accessible.name: L10n.restoreAll
                ToolTip.text: L10n.restoreAll
                ToolTip.visible: hovered
                onClicked: root.restoreAllRequested()
            }
        }
    }

    // qmllint enable unqualified

    Focusable {
        id: frame
        objectName: "categoryFrame"
        anchors.fill: parent
        anchors.bottomMargin: 2
        visible: root.kind !== "hiddenHeader"
        focus: visible
        radius: QuorvantaRadii.card
        label: L10n.messages.categoryLabel(root.name)
        onTapped: root.activated(root.index)
        onLongPressed: if (root.canHide) root.hideRequested(root.categoryId)
        // The keyboard's long press.
        Keys.onMenuPressed: frame.longPressed()

        Rectangle {
            anchors.fill: parent
            radius: QuorvantaRadii.card
            color: root.selected ? Qt.rgba(0x2F / 255, 0x7F / 255, 0xE6 / 255, 0.16) : "transparent"
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            // Room for the focus ring of the hide button at the row's end.
            anchors.rightMargin: 8
            spacing: 0
            opacity: root.kind === "hidden" ? 0.6 : 1

            Label {
                visible: root.icon !== ""
                Layout.rightMargin: 8
                text: IconGlyphs.glyph(root.icon)
                font.pixelSize: 18
            }
            Label {
                objectName: "categoryName"
                Layout.fillWidth: true
                // Whole pixels: a layout rounds a fractional width down and cuts the name.
                Layout.maximumWidth: Math.ceil(implicitWidth)
                textFormat: Text.PlainText
                text: root.name
                font.pixelSize: Theme.text.titleSmall.size
                font.weight: root.selected ? Font.Bold : Font.Medium
                color: root.selected ? Theme.colors.text : Theme.colors.secondaryText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Label {
                objectName: "count"
                visible: root.count >= 0
                Layout.leftMargin: 8
                textFormat: Text.PlainText
                text: root.count
                font: Theme.text.labelSmall.font
                color: Theme.colors.secondaryText
            }
            Item { Layout.fillWidth: true }
            Label {
                visible: root.selected
                text: IconGlyphs.glyph("check")
                font.pixelSize: 18
                color: Theme.colors.primary
            }
            // qmllint disable unqualified
            Loader {
                active: !root.selected && root.kind === "hidden"
                visible: active
                sourceComponent: Button {
                    objectName: "restoreButton"
                    flat: true
                    text: L10n.restoreCategory
                    onClicked: root.activated(root.index)
                }
            }
            // qmllint enable unqualified
            Item {
                visible: !root.selected && root.kind !== "hidden" && !root.canHide
                Layout.preferredWidth: 40
            }
            ToolButton {
                objectName: "hideButton"
                visible: !root.selected && root.kind !== "hidden" && root.canHide
                // Low enough for its focus ring to show whole inside the row.
                Layout.preferredHeight: 38
                text: IconGlyphs.glyph("visibility_off")
                font.pixelSize: 18
                ToolTip.text: L10n.hideCategory
                ToolTip.visible: hovered
                onClicked: root.hideRequested(root.categoryId)
            }
        }
    }
}
