/*
 * Awaits the window service's initialize step and turns any exception into a logged warning, so
 * this coroutine never throws.
 */
#include "app/desktop_window_setup.h"

#include "core/logging/app_logger.h"
#include "core/logging/log_categories.h"
#include "data/datasources/local/store_providers.h"

#include <QWindow>

namespace kelv {

QCoro::Task<void> configureDesktopWindow(state::Container& container, QWindow& window) {
  bool failed = false;
  try {
    co_await container.read(desktopWindowProvider)->initialize();
  } catch (...) {
    AppLogger::instance().warning(lcStartup(), QStringLiteral("desktop window setup failed"),
                                  std::current_exception());
    failed = true;
  }
  // Only a failed setup forces the window visible; on success its visibility is left as initialize
  // left it.
  if (failed && !window.isVisible()) window.show();
}

}  // namespace kelv
