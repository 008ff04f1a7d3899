import QtQuick
import QtQuick.Controls
import Kelv

// Every menu of the app is one of these (a test checks the sources): modal
// and undimmed, so a click outside only closes it, and the keyboard given
// back when it closes. Its direction comes from the window's overlay.
Menu {
    id: root

    // The keyboard's owner notes who had the keyboard, gives the declared
    // `Navigation.firstFocus` the keyboard as it shows, and gives it back.
    onAboutToShow: Navigation.popupOpening()
    onVisibleChanged: if (visible) Navigation.popupShown()
    onClosed: Navigation.popupClosed()

    // A click outside closes the menu and does nothing else; it goes at
    // once, so the next click is not taken by a menu fading out.
    modal: true
    dim: false
    exit: Transition {}
}
