// Checked as a file of shared/widgets: the shell belongs to the app module.
import QtQuick

Item {
    AppShell {}
}
