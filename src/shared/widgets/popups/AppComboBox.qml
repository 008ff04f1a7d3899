import QtQuick
import QtQuick.Controls

// Every drop-down of the app is one of these: a click outside its open list
// closes the list and does nothing else, and the list goes at once, so the
// next click is not taken by a list fading out.
ComboBox {
    popup.modal: true
    popup.dim: false
    popup.exit: Transition {}
}
