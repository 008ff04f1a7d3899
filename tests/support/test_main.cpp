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
  return RUN_ALL_TESTS();
}
