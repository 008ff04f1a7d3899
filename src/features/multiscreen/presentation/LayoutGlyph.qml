pragma ComponentBehavior: Bound

import QtQuick
import Kelv

// A 28 × 18 preview of a layout: one rounded rectangle per slot.
Item {
    id: glyph

    required property int count

    implicitWidth: 28
    implicitHeight: 18

    Repeater {
        model: MultiScreenGeometry.layoutGlyph(glyph.count)
        delegate: Rectangle {
            required property rect modelData
            x: modelData.x * 28 + 1
            y: modelData.y * 18 + 1
            width: modelData.width * 28 - 2
            height: modelData.height * 18 - 2
            radius: 2
            color: Theme.colors.secondaryText
            opacity: 0.5
        }
    }
}
