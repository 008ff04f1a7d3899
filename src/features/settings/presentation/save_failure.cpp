/*
 * Runs a coroutine that takes the save task, owner and callback by value, so they outlive this
 * call, and calls the callback when the awaited save throws anything.
 */
#include "features/settings/presentation/save_failure.h"

namespace kelv {

void whenSaveFails(QCoro::Task<void> saved, QPointer<QObject> owner, std::function<void()> onFailure) {
  [](QCoro::Task<void> saved, QPointer<QObject> owner, std::function<void()> onFailure) -> QCoro::Task<void> {
    try {
      co_await std::move(saved);
    } catch (...) {
      if (owner) onFailure();
    }
  }(std::move(saved), std::move(owner), std::move(onFailure));
}

}  // namespace kelv
