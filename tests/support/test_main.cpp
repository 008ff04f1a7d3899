#include "core/platform/platform_services.h"
#include "support/qml_warnings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickStyle>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  ::testing::InitGoogleMock(&argc, argv);
  QGuiApplication app(argc, argv);
  // Screens render as in the app, in its controls style.
  QQuickStyle::setStyle(QStringLiteral("Material"));
  // A QML warning is a fault of the screen that printed it.
  kelv::test::failOnQmlWarnings();
  const int result = RUN_ALL_TESTS();
  // Services the tests registered (Qt objects among them) go before the
  // application, not with the process's statics.
  kelv::platform::PlatformServices::instance().clear();
  return result;
}
