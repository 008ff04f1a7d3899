// Checked as a file of features/home: a Loader reaches another feature's page
// by URL as surely as by its type name.
import QtQuick

Loader {
    source: "qrc:/qt/qml/Kelv/features/multiscreen/presentation/MultiScreenScreen.qml"
}
