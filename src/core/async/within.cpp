#include "core/async/within.h"

#include "core/async/detach.h"
#include "core/logging/log_categories.h"

#include <QCoroTimer>
#include <QTimer>

#include <exception>
#include <memory>

namespace kelv {
namespace {

struct Race {
  QTimer wake;  // times out at the limit, or at once when the task ends
  bool ended = false;
  std::exception_ptr failure;
};

QCoro::Task<void> settle(QCoro::Task<void> task, std::weak_ptr<Race> weak) {
  std::exception_ptr failure;
  try {
    co_await std::move(task);
  } catch (...) {
    failure = std::current_exception();
  }
  const auto race = weak.lock();
  if (!race) {
    // The awaiting side gave up long ago: the failure has no one else to tell.
    if (failure) std::rethrow_exception(failure);
    co_return;
  }
  race->ended = true;
  race->failure = failure;
  race->wake.start(0);
}

}  // namespace

QCoro::Task<bool> finishedWithin(QCoro::Task<void> task, std::chrono::milliseconds limit) {
  auto race = std::make_shared<Race>();
  race->wake.setSingleShot(true);
  race->wake.start(limit);
  detach(settle(std::move(task), race), lcStartup(), QStringLiteral("a step left behind failed"));
  // A task that ended at once goes on at once, with no turn of the loop in
  // between for other work to slip into.
  // Awaited as a timer, not as its timeout signal: that await binds the
  // signal's private tag to a null reference.
  if (!race->ended) co_await race->wake;
  if (race->failure) std::rethrow_exception(race->failure);
  co_return race->ended;
}

}  // namespace kelv
