// The host program: creates the window, registers the platform services and
// hands the arguments to the app module.
#include "app/app_lifetime.h"
#include "app/app_main.h"
#include "app/quit_signals.h"
#include "core/platform/accessibility_bus_check.h"
#include "core/platform/qt_platform_plugins.h"
#include "runner/common/exit_codes.h"
#include "runner/common/plugin_registry.h"
#include "runner/common/utf16_arguments.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace {

class QtPluginRegistry final : public kelv::runner::PluginRegistry {
 public:
  explicit QtPluginRegistry(kelv::platform::HostServices& services) : services_(services) {}
  void registerPlugin(std::string_view name) override {
    kelv::platform::registerQtPlatformPlugin(services_,
                                             QString::fromUtf8(name.data(), qsizetype(name.size())));
  }

 private:
  kelv::platform::HostServices& services_;
};

// The same rules as the Windows host, so both hand the app the same list.
QStringList appArguments(const QStringList& processArguments) {
  std::vector<std::u16string_view> commandLine;
  commandLine.reserve(processArguments.size());
  for (const QString& argument : processArguments) {
    commandLine.emplace_back(reinterpret_cast<const char16_t*>(argument.utf16()), argument.size());
  }
  QStringList arguments;
  for (const std::string& argument : kelv::runner::entrypointArguments(commandLine)) {
    arguments << QString::fromStdString(argument);
  }
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  // Video is drawn through libmpv's OpenGL render API.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  QGuiApplication application(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Kelv IPTV"));
  QGuiApplication::setOrganizationName(QStringLiteral("Kelv"));
  QQuickStyle::setStyle(QStringLiteral("Material"));

  const QStringList arguments = appArguments(QGuiApplication::arguments());

  // Before the event loop, which starts Qt's accessibility bridge first
  // thing, and while no window shows: this wait holds no input, where the
  // bridge's reads of a service that never answers would hold the window.
  // A healthy service answers in milliseconds.
  kelv::platform::AccessibilityBusCheck(QDBusConnection::sessionBus(), std::chrono::milliseconds(1500)).run();

  // The Qt-backed services (D-Bus, network information, the window) end up
  // in the app's container, so they go with it, while the application exists.
  kelv::platform::HostServices services;
  QtPluginRegistry plugins(services);
  kelv::runner::registerPlugins(plugins);
  kelv::platform::registerQtDesktopServices(services);

  // Made after the application and destroyed before it (and after the view):
  // the container it owns never outlives the Qt objects it holds.
  kelv::AppLifetime lifetime;
  const kelv::QuitSignals quitSignals(lifetime);

  QQuickView view;
  view.setTitle(QStringLiteral("Kelv IPTV"));
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.setPosition(10, 10);
  view.resize(1280, 800);
  lifetime.quitOnClose(view);

  int exitCode = kelv::runner::kExitClosed;
  QCoro::connect(kelv::appMain(lifetime, view, std::move(services), arguments), &application,
                 [&exitCode](bool started) {
                   if (!started) exitCode = kelv::runner::kExitViewFailed;
                 });
  const int loopCode = application.exec();
  kelv::finishView(view);
  return exitCode != kelv::runner::kExitClosed ? exitCode : loopCode;
}
