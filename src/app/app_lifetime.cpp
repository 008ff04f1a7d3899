/*
 * Owns the state container for the rest of the process and turns each way of quitting into one
 * ordered shutdown. A window close caught by the event filter, or a direct quit(), starts
 * shutdown() detached, and the quitting_ flag makes later calls do nothing. shutdown() binds the
 * registered steps to the container and awaits them one at a time, each within its own deadline.
 * It then emits finished and ends the event loop. The lifecycle observer is built over the
 * container, so adopt and the destructor drop it before the container.
 */
#include "app/app_lifetime.h"

#include "app/lifecycle_observer.h"
#include "core/async/detach.h"
#include "core/async/within.h"
#include "core/logging/app_logger.h"
#include "core/logging/log_categories.h"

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
  return bind(registeredShutdownSteps(), container);
}

std::vector<AppLifetime::Step> AppLifetime::bind(std::vector<ShutdownStep> steps,
                                                 state::Container& container) {
  std::vector<Step> bound;
  for (ShutdownStep& step : inRunningOrder(std::move(steps))) {
    // Each bound step holds the container by pointer, so the container must outlive the returned
    // steps; they keep the order inRunningOrder gives.
    bound.push_back({step.name, step.stage, [c = &container, run = std::move(step.run)] { return run(*c); },
                     step.deadline});
  }
  return bound;
}

QCoro::Task<void> AppLifetime::run(std::vector<Step> steps) {
  for (const Step& step : steps) {
    try {
      // False here means the step passed its deadline; the loop goes on to the next step either
      // way.
      if (!co_await finishedWithin(step.run(), step.deadline)) {
        AppLogger::instance().warning(lcStartup(), QStringLiteral("shutdown step timed out: ") + step.name);
      }
    } catch (...) {
      AppLogger::instance().warning(lcStartup(), QStringLiteral("shutdown step failed: ") + step.name,
                                    std::current_exception());
    }
  }
}

}  // namespace kelv
