#pragma once

#include "core/async/abandoned.h"
#include "core/logging/app_logger.h"

#include <QCoroTask>
#include <QString>

#include <exception>

namespace kelv {

// Starts work "without waiting": the task runs on the event loop and a
// failure is logged under the caller's tag instead of escaping.
template <class T>
void detach(QCoro::Task<T> task, LogTag tag, QString what = QStringLiteral("background task failed")) {
  [](QCoro::Task<T> t, LogTag tag, QString what) -> QCoro::Task<void> {
    try {
      co_await std::move(t);
    } catch (const Abandoned&) {
      // Its owner went while it waited: nothing failed.
    } catch (...) {
      AppLogger::instance().warning(tag, what, std::current_exception());
    }
  }(std::move(task), std::move(tag), std::move(what));
}

}  // namespace kelv
