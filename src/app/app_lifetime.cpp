#include "app/app_lifetime.h"

#include "app/lifecycle_observer.h"
#include "app/providers.h"
#include "core/async/detach.h"
#include "core/logging/app_logger.h"
#include "core/logging/log_categories.h"
#include "data/datasources/local/app_database.h"
#include "data/datasources/local/app_database_provider.h"
#include "data/services/import_service_provider.h"
#include "data/services/playlist_import_service.h"
#include "features/multiscreen/application/multi_screen_controller.h"
#include "features/player/application/player_session_controller.h"

#include <QEvent>
#include <QGuiApplication>

namespace kelv {

AppLifetime::AppLifetime(QObject* parent) : QObject(parent) {}

AppLifetime::~AppLifetime() {
  // What the container holds (engines, threads, Qt objects) goes while the
  // Qt application still exists.
  lifecycle_.reset();
  container_.reset();
}

void AppLifetime::adopt(std::unique_ptr<state::Container> container) {
  lifecycle_.reset();
  container_ = std::move(container);
}

void AppLifetime::observeLifecycle() {
  if (container_) lifecycle_ = std::make_unique<LifecycleObserver>(*container_);
}

void AppLifetime::quitOnClose(QWindow& window) {
  // Qt would end the loop at once, before the steps.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  window.installEventFilter(this);
}

bool AppLifetime::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Close && watched->isWindowType()) quit();
  return QObject::eventFilter(watched, event);
}

void AppLifetime::quit() {
  if (quitting_) return;
  quitting_ = true;
  detach(shutdown(), lcStartup(), QStringLiteral("shutdown failed"));
}

QCoro::Task<void> AppLifetime::shutdown() {
  AppLogger::instance().info(lcStartup(), QStringLiteral("quitting"));
  if (container_) co_await run(shutdownSteps(*container_));
  emit finished();
  QCoreApplication::quit();
}

std::vector<AppLifetime::Step> AppLifetime::shutdownSteps(state::Container& container) {
  state::Container* c = &container;
  return {
      {QStringLiteral("save the playing position"),
       [c]() -> QCoro::Task<void> { co_await c->notifier(playerSessionProvider).flushPosition(); }},
      // Before the drain: a catalogue write still queued would otherwise commit.
      {QStringLiteral("cancel imports"),
       [c]() -> QCoro::Task<void> {
         c->read(playlistImportServiceProvider)->cancelAll();
         co_return;
       }},
      // Jobs run in order: once an empty one has run, every earlier write has.
      {QStringLiteral("drain the writer thread"),
       [c]() -> QCoro::Task<void> {
         const auto db = c->read(appDatabaseProvider);
         auto nothing = [](SQLite::Database&) {};
         co_await db->write(std::move(nothing));
       }},
      {QStringLiteral("dispose the player engines"),
       [c]() -> QCoro::Task<void> {
         co_await c->notifier(playerSessionProvider).disposeEngine();
         // The multi-screen tiles', while their page is open.
         if (c->exists(multiScreenControllerProvider)) {
           co_await c->notifier(multiScreenControllerProvider).disposeEngines();
         }
       }},
  };
}

QCoro::Task<void> AppLifetime::run(std::vector<Step> steps) {
  for (const Step& step : steps) {
    try {
      co_await step.run();
    } catch (...) {
      AppLogger::instance().warning(lcStartup(), QStringLiteral("shutdown step failed: ") + step.name,
                                    std::current_exception());
    }
  }
}

}  // namespace kelv
