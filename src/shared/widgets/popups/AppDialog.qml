import QtQuick
import QtQuick.Controls
import Kelv

// Every dialog of the app is one of these (a test checks the sources): the
// theme's dim behind it, not the style's light one, and the keyboard given
// back when it closes. Its direction comes from the window's overlay.
// A dialog gives its first focus when it turns visible: after the opener is
// noted, and before the opening animation, so keys typed meanwhile land.
Dialog {
    id: root

    // The keyboard's owner notes who had the keyboard, gives the declared
    // `Navigation.firstFocus` the keyboard as it shows, and gives it back.
    onAboutToShow: Navigation.popupOpening()
    onVisibleChanged: if (visible) Navigation.popupShown()
    onClosed: Navigation.popupClosed()
    // The arrows move over the controls in it, Left and Right in the reading direction.
    Navigation.rows: true
    Navigation.across: true

    Overlay.modal: Rectangle {
        color: Theme.colors.scrim
    }
    Overlay.modeless: Rectangle {
        color: Theme.colors.scrim
    }
}
