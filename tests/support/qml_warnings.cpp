#include "support/qml_warnings.h"

#include <gtest/gtest.h>

namespace kelv::test {
namespace {

// Qt's Image reports every picture that fails to load; artwork from a
// source is often missing, and ContentImage then shows its fallback. Tests
// load such addresses on purpose. The reason is in the interface language
// (Qt's own texts are translated), so it is told by where it comes from.
bool foreign(const QString& message) {
  return message.contains(QLatin1String("/ContentImage.qml:")) &&
         message.contains(QLatin1String("QQuickImage*: "));
}

QtMessageHandler g_previous = nullptr;

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_previous) g_previous(type, context, message);
  if (isQmlWarning(type, context, message) && !foreign(message)) {
    ADD_FAILURE() << "QML warning: " << message.toStdString();
  }
}

}  // namespace

bool isQmlWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg) return false;
  const QByteArray category(context.category ? context.category : "");
  const QByteArray file(context.file ? context.file : "");
  return category == "qml" || category == "js" || category.startsWith("qt.qml") ||
         category.startsWith("qt.quick") || file.endsWith(".qml") ||
         message.contains(QLatin1String(".qml:")) || message.startsWith(QLatin1String("QQmlComponent")) ||
         message.startsWith(QLatin1String("QQmlExpression"));
}

void failOnQmlWarnings() { g_previous = qInstallMessageHandler(handle); }

}  // namespace kelv::test
