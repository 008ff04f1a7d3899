import QtQuick
import Kelv

// The page of route "/series".
LibraryScreen {
    kind: "series"
}
