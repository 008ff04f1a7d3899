/*
 * Recognises warnings from the QML engine or about QML files. Once installed, it turns each such
 * warning into a failure of the running test and still passes the message to the handler that was
 * there before.
 */
#include "support/qml_warnings.h"

#include <gtest/gtest.h>

namespace kelv::test {
namespace {

QtMessageHandler g_previous = nullptr;

// Passes the message on first, so it is still printed, then fails the test only when it is a QML
// warning.
void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_previous) g_previous(type, context, message);
  if (isQmlWarning(type, context, message)) {
    ADD_FAILURE() << "QML warning: " << message.toStdString();
  }
}

}  // namespace

bool isQmlWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Debug and info messages never count, whatever their source.
  if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg) return false;
  // Category and file may be null in the context; they are then compared as empty.
  const QByteArray category(context.category ? context.category : "");
  const QByteArray file(context.file ? context.file : "");
  return category == "qml" || category == "js" || category.startsWith("qt.qml") ||
         category.startsWith("qt.quick") || file.endsWith(".qml") ||
         message.contains(QLatin1String(".qml:")) || message.startsWith(QLatin1String("QQmlComponent")) ||
         message.startsWith(QLatin1String("QQmlExpression")) ||
         // A window went while its engine was still making items: what was
         // half made is deleted later, against the freed engine.
         message.contains(QLatin1String("items in the process of being created at engine destruction"));
}

// Keeps the handler that was in place, so handle can go on passing messages to it.
void failOnQmlWarnings() { g_previous = qInstallMessageHandler(handle); }

}  // namespace kelv::test
