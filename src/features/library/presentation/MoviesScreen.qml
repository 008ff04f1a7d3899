import QtQuick
import Kelv

// The page of route "/movies".
LibraryScreen {
    kind: "movies"
}
