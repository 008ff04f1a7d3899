import QtQuick
import QtQuick.Controls

// An obscured PIN field of at most eight characters of any kind.
TextField {
    echoMode: TextInput.Password
    passwordCharacter: "•"
    maximumLength: 8
    inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        | Qt.ImhNoAutoUppercase
}
