// Checked as a file of shared/widgets: qualifying the type by the module's
// import name does not make the player screen any nearer.
import QtQuick
import Kelv as K

Item {
    K.PlayerScreen {}
}
