pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// Edits the active profile's subtitle look with a live preview; Save stores
// it with the profile, any other way out discards the edits.
AppDrawer {
    id: root

    readonly property SubtitleSettingsModel model: editor

    objectName: "subtitle-settings-sheet"
    edge: Qt.BottomEdge
    // The window's width: a drawer lies on the window, not on the page that opens it.
    width: Overlay.overlay ? Overlay.overlay.width : 0
    height: Math.min(content.implicitHeight + 48, Overlay.overlay ? Overlay.overlay.height : 0)
    modal: true
    Navigation.firstFocus: sizeSlider

    SubtitleSettingsModel {
        id: editor
        onCloseRequested: root.close()
    }

    ScrollView {
        anchors.fill: parent
        anchors.margins: 24
        contentWidth: availableWidth
        // The arrows move over the controls before they scroll.
        Navigation.rows: true
        Navigation.across: true

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 12

            Label {
                text: L10n.subtitleAppearance
                font.bold: true
                font.pixelSize: 18
            }

            Rectangle {
                objectName: "subtitle-preview"
                Layout.fillWidth: true
                Layout.preferredHeight: 110
                radius: 12
                color: "black"
                clip: true

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: editor.previewBottom
                    width: previewText.implicitWidth + 20
                    height: previewText.implicitHeight + 8
                    color: Qt.rgba(0, 0, 0, editor.backgroundOpacity)

                    Text {
                        anchors.centerIn: parent
                        anchors.horizontalCenterOffset: editor.shadowOffset.x
                        anchors.verticalCenterOffset: editor.shadowOffset.y
                        visible: editor.shadowVisible
                        textFormat: Text.PlainText
                        text: previewText.text
                        font.pixelSize: previewText.font.pixelSize
                        color: "black"
                        opacity: 0.8
                        style: Text.Outline
                        styleColor: Qt.rgba(0, 0, 0, 0.5)
                    }
                    Text {
                        id: previewText
                        anchors.centerIn: parent
                        text: L10n.subtitlePreview
                        color: editor.textColor
                        font.pixelSize: editor.previewFontSize
                    }
                }
            }

            Label { text: L10n.size }
            Slider {
                id: sizeSlider
                objectName: "size-slider"
                Layout.fillWidth: true
                from: 0.6
                to: 2.0
                stepSize: 0.1
                snapMode: Slider.SnapAlways
                value: editor.sizeSlider
                onMoved: editor.setFontScale(value)
                ToolTip.visible: pressed
                ToolTip.text: editor.sizeLabel
            }

            Label { text: L10n.backgroundOpacity }
            Slider {
                objectName: "opacity-slider"
                Layout.fillWidth: true
                from: 0
                to: 1
                stepSize: 0.1
                snapMode: Slider.SnapAlways
                value: editor.opacitySlider
                onMoved: editor.setBackgroundOpacity(value)
                ToolTip.visible: pressed
                ToolTip.text: editor.opacityLabel
            }

            Label { text: L10n.verticalPosition }
            Slider {
                objectName: "position-slider"
                Layout.fillWidth: true
                from: 0
                to: 120
                stepSize: 10
                snapMode: Slider.SnapAlways
                value: editor.positionSlider
                onMoved: editor.setBottomPadding(value)
            }

            Label { text: L10n.textColor }
            Row {
                spacing: 12
                Repeater {
                    model: editor.colors
                    delegate: AbstractButton {
                        id: swatch
                        required property var optionValue
                        required property bool optionChecked
                        required property int index
                        objectName: "color-" + index
                        width: 36
                        height: 36
                        focusPolicy: Qt.StrongFocus
                        onClicked: editor.setTextColor(swatch.optionValue)
                        background: Rectangle {
                            radius: width / 2
                            color: swatch.optionValue
                            border.width: swatch.optionChecked ? 3 : 0
                            border.color: "#2F7FE6"
                        }
                    }
                }
            }

            Label { text: L10n.edgeStyle }
            Row {
                spacing: 0
                Repeater {
                    model: editor.edges
                    delegate: Button {
                        required property string optionLabel
                        required property var optionValue
                        required property bool optionChecked
                        required property int index
                        objectName: "edge-" + index
                        text: optionLabel
                        checkable: true
                        checked: optionChecked
                        highlighted: optionChecked
                        onClicked: editor.setEdgeStyle(optionValue)
                    }
                }
            }

            Button {
                objectName: "subtitle-save"
                Layout.fillWidth: true
                text: L10n.save
                highlighted: true
                enabled: !editor.saving
                onClicked: editor.save()
            }
        }
    }
}
