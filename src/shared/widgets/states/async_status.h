#pragma once

#include "core/state/async_value.h"

#include <QString>

namespace kelv {

// What a page shows for an asynchronous value: "loading", "error", or, once
// there is data, "empty" or "ready". A reload keeps the data on screen.
template <class T>
[[nodiscard]] QString asyncStatus(const state::AsyncValue<T>& value, bool empty) {
  if (value.hasValue()) return empty ? QStringLiteral("empty") : QStringLiteral("ready");
  return value.hasError() ? QStringLiteral("error") : QStringLiteral("loading");
}

}  // namespace kelv
