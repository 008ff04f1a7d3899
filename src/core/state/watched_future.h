#pragma once

#include "core/state/container.h"

#include <QCoroTask>

namespace kelv::state {

// Watches an asynchronous provider and yields its settled value (or throws
// its error). The watch is registered before the first suspension, as the
// caller's element may be rebuilt while the value is still loading; the load
// settling resumes this wait rather than rebuilding the caller. Make the
// task before awaiting it (GCC 12 mishandles temporaries in co_await).
template <class P>
QCoro::Task<typename P::Value> watchedFuture(Ref& ref, const P& provider) {
  const auto& current = ref.watch(provider);
  if (!current.isLoading()) {
    if (current.hasError()) std::rethrow_exception(current.error());
    co_return current.value();
  }
  ref.awaitSettling(provider);
  auto& container = ref.container();
  auto settled = container.future(provider);
  co_return co_await std::move(settled);
}

}  // namespace kelv::state
