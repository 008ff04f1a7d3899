#pragma once

#include <QByteArray>
#include <QString>
#include <QtMessageHandler>

namespace kelv::test {

// Whether a logged message is a warning of the QML engine or of a QML file
// (a binding, a type error, a component that could not be made, a
// console.warn) that a test must not leave in its log.
[[nodiscard]] bool isQmlWarning(QtMsgType type, const QMessageLogContext& context, const QString& message);

// From now on, every QML warning fails the running test, and is still
// printed. Warnings that come from Qt itself, not from our files, are let
// through (see kForeignQmlWarnings in qml_warnings.cpp).
void failOnQmlWarnings();

}  // namespace kelv::test
