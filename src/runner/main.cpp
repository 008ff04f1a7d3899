// The host program: creates the window, registers the platform services and
// hands the arguments to the app module.
#include "app/app_main.h"
#include "core/platform/qt_platform_plugins.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>

int main(int argc, char** argv) {
  // Video is drawn through libmpv's OpenGL render API.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  QGuiApplication application(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Kelv IPTV"));
  QGuiApplication::setOrganizationName(QStringLiteral("Kelv"));
  QQuickStyle::setStyle(QStringLiteral("Material"));

  // Qt has already turned the platform's arguments into Unicode text.
  QStringList arguments = QGuiApplication::arguments();
  arguments.removeFirst();

  kelv::platform::registerQtPlatformPlugins();

  QQuickView view;
  view.setTitle(QStringLiteral("Kelv IPTV"));
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.setPosition(10, 10);
  view.resize(1280, 800);

  int exitCode = 0;
  QCoro::connect(kelv::appMain(view, arguments), &application, [&exitCode](bool started) {
    if (!started) exitCode = 1;
  });
  const int loopCode = application.exec();
  return exitCode != 0 ? exitCode : loopCode;
}
