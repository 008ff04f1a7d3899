#pragma once

#include "core/state/async_value.h"

#include <algorithm>
#include <vector>

namespace kelv {

// The rows a settings list shows: a list still loading without earlier data,
// or failed, shows none.
template <class T>
[[nodiscard]] std::vector<T> listedRows(const state::AsyncValue<std::vector<T>>& list) {
  return list.hasValue() && !list.hasError() ? list.value() : std::vector<T>{};
}

// Same ids in the same order: the rows can change in place, without a reset.
template <class T>
[[nodiscard]] bool sameIds(const std::vector<T>& a, const std::vector<T>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const T& x, const T& y) { return x.id == y.id; });
}

}  // namespace kelv
