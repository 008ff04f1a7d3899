import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kelv

// The app's surface: its theme for every control and popup of the window,
// the language direction, and the page background. The root view stands on
// it, and so do screens that tests show on their own. A focus scope, so the
// page on it that asks for focus gets the keyboard.
FocusScope {
    id: root

    property bool rightToLeft: UiContext.rightToLeft

    // Popups, dialogs, menus and drop-down lists take their style from the
    // window: raised surfaces on the app's theme.
    WindowStyle {
        window: root.Window.window
        dark: Theme.dark
        primary: Theme.colors.background
        accent: Theme.colors.primary
        background: Theme.colors.raisedSurface
        foreground: Theme.colors.text
        rightToLeft: root.rightToLeft
    }

    // The window's keyboard has one owner (shared/focus): Return acts on
    // buttons, popups and pages give the keyboard back.
    Navigation.stage: true

    Material.theme: Theme.dark ? Material.Dark : Material.Light
    // App bars take the page background; active tracks, indicators, focused
    // fields and progress take the brand primary.
    Material.primary: Theme.colors.background
    Material.accent: Theme.colors.primary
    Material.background: Theme.colors.background
    Material.foreground: Theme.colors.text
    LayoutMirroring.enabled: root.rightToLeft
    LayoutMirroring.childrenInherit: true

    Rectangle {
        objectName: "stageBackground"
        anchors.fill: parent
        color: Theme.colors.background
        Behavior on color {
            enabled: !UiContext.reduceAnimations
            ColorAnimation { duration: Theme.metrics.themeChangeMs }
        }
    }
}
