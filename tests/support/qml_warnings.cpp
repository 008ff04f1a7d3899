#include "support/qml_warnings.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace kelv::test {
namespace {

// Warnings that our QML cannot avoid, each with the reason it is not ours.
constexpr std::array<std::string_view, 0> kForeignQmlWarnings{};

QtMessageHandler g_previous = nullptr;

bool foreign(const QString& message) {
  for (const std::string_view known : kForeignQmlWarnings) {
    if (message.contains(QLatin1String(known.data(), static_cast<qsizetype>(known.size())))) return true;
  }
  return false;
}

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
