import QtQuick

// The ad slot over the player page. It shows nothing until the ad layer
// exists; the offset keeps it clear of the player's control bar.
Item {
    property int bottomOffset: 0
}
