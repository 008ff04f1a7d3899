#include "qt_engine_view.h"

#include "app/app_lifetime.h"
#include "app/app_main.h"
#include "core/platform/qt_platform_plugins.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <chrono>
#include <iostream>

namespace kelv::runner::windows {

namespace {

QString programFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  QString program = QString::fromWCharArray(path, int(length));
  return program.left(program.lastIndexOf(u'\\') + 1);
}

QString besideProgram(const std::wstring& relative) {
  return QDir::cleanPath(programFolder() + QString::fromStdWString(relative));
}

// One Qt application per process, made by the first view. Qt keeps argc and
// argv for the life of the application.
void ensureApplication(const EngineProject& project) {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char programName[] = "KelvIPTV";
  static char* argv[] = {programName, nullptr};
  // Qt's plugins and QML modules are deployed into the asset folder.
  QCoreApplication::setLibraryPaths({besideProgram(project.assetsPath) + QStringLiteral("/plugins")});
  qputenv("QML_IMPORT_PATH", (besideProgram(project.assetsPath) + QStringLiteral("/qml")).toUtf8());
  // Video is drawn through libmpv's OpenGL render API.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  static QGuiApplication application(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Kelv IPTV"));
  QGuiApplication::setOrganizationName(QStringLiteral("Kelv"));
  QQuickStyle::setStyle(QStringLiteral("Material"));
}

QStringList appArguments(const EngineProject& project) {
  QStringList arguments;
  for (const std::string& argument : project.entrypointArguments)
    arguments << QString::fromStdString(argument);
  return arguments;
}

}  // namespace

QtEngineViewController::QtEngineViewController(int width, int height, const EngineProject& project) {
  ensureApplication(project);
  lifetime_ = std::make_unique<AppLifetime>();
  view_ = std::make_unique<QQuickView>();
  view_->setTitle(QStringLiteral("Kelv IPTV"));
  view_->setResizeMode(QQuickView::SizeRootObjectToView);
  view_->setFlags(Qt::FramelessWindowHint);
  // Qt sizes windows in device-independent pixels; the host gives physical ones.
  const qreal ratio = view_->devicePixelRatio();
  view_->resize(qRound(width / ratio), qRound(height / ratio));
  view_->create();
  if (const HWND window = nativeWindow()) {
    // A child of the host window from now on, not a top-level of its own.
    SetWindowLongPtrW(window, GWL_STYLE, (GetWindowLongPtrW(window, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
  }

  arguments_ = appArguments(project);
  started_ = true;
}

QtEngineViewController::~QtEngineViewController() {
  QObject::disconnect(nextFrame_);
  view_.reset();
  lifetime_.reset();
}

void QtEngineViewController::registerPlugin(std::string_view name) {
  kelv::platform::registerQtPlatformPlugin(services_, QString::fromUtf8(name.data(), qsizetype(name.size())));
  if (name != kPluginOrder.back()) return;
  // The wake lock is no plugin slot; it follows the last slot.
  kelv::platform::registerQtDesktopServices(services_);
  // Every service is registered: the app's start-up sequence runs on Qt's
  // event loop, which the host's message loop drives.
  QCoro::connect(kelv::appMain(*lifetime_, *view_, std::move(services_), arguments_), view_.get(),
                 [](bool) {});
}

std::optional<LRESULT> QtEngineViewController::handleTopLevelWindowMessage(HWND window, UINT message,
                                                                           WPARAM wparam, LPARAM lparam) {
  // The session ends (log-off, shutdown): Windows may end the process once
  // this message returns, so the shutdown steps run to their end here; the
  // host window then goes as on a close.
  if (message == WM_ENDSESSION && wparam && lifetime_) {
    QEventLoop loop;
    QObject::connect(lifetime_.get(), &AppLifetime::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(std::chrono::seconds(5), &loop, &QEventLoop::quit);
    lifetime_->quit();
    if (lifetime_->quitting()) loop.exec();
    return std::nullopt;
  }
  // The top-level window is the host's, so Qt never sees its messages; its
  // native event filters (window management) get them here first.
  MSG msg{window, message, wparam, lparam, DWORD(GetMessageTime()), {}};
  qintptr result = 0;
  if (auto* dispatcher = QAbstractEventDispatcher::instance();
      dispatcher && dispatcher->filterNativeEvent(QByteArrayLiteral("windows_generic_MSG"), &msg, &result)) {
    return LRESULT(result);
  }
  return std::nullopt;
}

void QtEngineViewController::reloadSystemFonts() {
  // Qt learns of font changes from its own top-level windows only.
  QEvent fontChange(QEvent::ApplicationFontChange);
  QCoreApplication::sendEvent(qApp, &fontChange);
}

void QtEngineViewController::setNextFrameCallback(std::function<void()> callback) {
  QObject::disconnect(nextFrame_);
  nextFrame_ = QObject::connect(view_.get(), &QQuickWindow::frameSwapped, view_.get(), std::move(callback),
                                Qt::SingleShotConnection);
}

HWND QtEngineViewController::nativeWindow() const { return reinterpret_cast<HWND>(view_->winId()); }

void QtEngineViewController::forceRedraw() {
  // Shown only now: by the time the host asks for a frame, the view is its
  // child and no longer a window of its own on the desktop.
  view_->show();
  view_->update();
}

}  // namespace kelv::runner::windows

std::unique_ptr<kelv::runner::windows::EngineViewController> kelvCreateEngineViewController(
    int width, int height, const kelv::runner::windows::EngineProject& project) {
  return std::make_unique<kelv::runner::windows::QtEngineViewController>(width, height, project);
}

void kelvSyncEngineOutputStreams() {
  // The engine shares the C runtime's streams with the program; only the C++
  // streams of this library need to follow them again.
  std::ios::sync_with_stdio();
}
