import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kelv

// One house creative as a tappable card; 64 and less is the compact form.
AbstractButton {
    id: root

    // The ad's view: id, title, body, cta, imageUrl, clickUrl.
    property var creative: ({})
    property int cardHeight: 112
    readonly property bool compact: root.cardHeight <= 64
    readonly property string imageUrl: root.creative.imageUrl || ""
    readonly property string bodyText: root.creative.body || ""
    readonly property string ctaText: root.creative.cta || ""
    // The picture: a square until it has loaded; then its own shape, as tall
    // as the square and at most a third of the card wide.
    property real loadedAspect: 0
    readonly property real pictureSide: root.imageUrl !== "" ? (root.compact ? 48 : 96) : (root.compact ? 28 : 40)
    readonly property real pictureShape: root.imageUrl !== "" && root.loadedAspect > 0 ? root.loadedAspect : 1
    // Whole pixels: a fraction would decode the picture once more.
    readonly property real pictureWidth: Math.round(Math.min(root.pictureSide * root.pictureShape,
                                                             Math.max(root.pictureSide, root.width / 3)))

    objectName: "house-ad-tap-" + (root.creative.id || "")
    implicitHeight: root.cardHeight
    height: root.cardHeight
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: root.creative.title || ""
    onClicked: root.open()

    function open() {
        const url = root.creative.clickUrl || ""
        if (/^https?:\/\/[^\s]+$/i.test(url))
            Qt.openUrlExternally(url)
    }

    background: Rectangle {
        radius: 10
        color: Theme.colors.raisedSurface
    }

    contentItem: RowLayout {
        spacing: 16

        Item {
            objectName: "house-ad-picture"
            Layout.leftMargin: 16
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: root.pictureWidth
            Layout.preferredHeight: Math.round(root.pictureWidth / root.pictureShape)

            // Through the poster loader: capped download, decoded at this
            // size, kept on disk.
            ContentImage {
                objectName: "house-ad-image"
                anchors.fill: parent
                visible: root.imageUrl !== ""
                source: root.imageUrl
                fillMode: Image.PreserveAspectFit
                placeholder: false
                onPictureAspectChanged: root.loadedAspect = pictureAspect
            }
            // Rounds the picture's corners in the card's colour.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -4
                visible: root.imageUrl !== ""
                radius: 12
                color: "transparent"
                border.width: 4
                border.color: Theme.colors.raisedSurface
            }
            Text {
                objectName: "house-ad-icon"
                anchors.centerIn: parent
                visible: root.imageUrl === ""
                text: IconGlyphs.glyph("campaign")
                font.pixelSize: root.compact ? 28 : 40
                color: Theme.colors.text
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            Layout.topMargin: root.compact ? 4 : 8
            Layout.bottomMargin: root.compact ? 4 : 8
            Layout.rightMargin: root.ctaText === "" ? 16 : 0
            spacing: 2
            Label {
                objectName: "house-ad-title"
                Layout.fillWidth: true
                text: root.creative.title || ""
                textFormat: Text.PlainText
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.colors.text
            }
            Label {
                objectName: "house-ad-body"
                Layout.fillWidth: true
                visible: root.bodyText !== ""
                text: root.bodyText
                textFormat: Text.PlainText
                font.pixelSize: Theme.text.bodySmall.size
                opacity: 0.85
                wrapMode: Text.WordWrap
                elide: Text.ElideRight
                maximumLineCount: root.compact ? 2 : 4
                color: Theme.colors.text
            }
        }
        Button {
            objectName: "house-ad-cta"
            visible: root.ctaText !== ""
            Layout.leftMargin: 8
            Layout.rightMargin: 16
            Layout.alignment: Qt.AlignVCenter
            focusPolicy: Qt.NoFocus
            text: root.ctaText
            flat: false
            onClicked: root.open()
        }
    }
}
