import QtQuick
import Kelv

// A page's failure view, made only while the page shows its failure (the
// view takes the keyboard when it is made). Pages whose file declares
// `pragma ComponentBehavior: Bound` cannot load an ErrorState with a Loader of
// their own: Qt 6.4's Loader makes its item in a context other than the one
// the component was declared in, which a bound component refuses.
Loader {
    id: root

    property bool shown: false
    property FailureInfo failure: null

    signal retry

    active: root.shown && root.failure !== null
    sourceComponent: view

    Component {
        id: view
        ErrorState {
            failure: null
        }
    }
    Binding {
        target: root.item
        property: "failure"
        value: root.failure
        when: root.item !== null
    }
    Connections {
        target: root.item
        function onRetry() {
            root.retry()
        }
    }
}
