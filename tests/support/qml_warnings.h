#pragma once

#include <QByteArray>
#include <QString>
#include <QtMessageHandler>

namespace kelv::test {

// Whether a logged message is a warning of the QML engine or of a QML file
// (a binding, a type error, a component that could not be made, a
// console.warn) that a test must not leave in its log.
[[nodiscard]] bool isQmlWarning(QtMsgType type, const QMessageLogContext& context, const QString& message);

// From now on, every QML warning fails the running test, and is still printed.
void failOnQmlWarnings();

}  // namespace kelv::test
