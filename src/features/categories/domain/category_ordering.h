#pragma once

#include "core/utils/text_normalizer.h"
#include "domain/entities/channel.h"

#include <functional>
#include <string>
#include <vector>

namespace kelv {

// Categories not in the saved custom order sort after every ordered one.
inline constexpr std::size_t kUnorderedPosition = std::size_t{1} << 20;

[[nodiscard]] std::vector<ContentCategory> orderCategories(std::vector<ContentCategory> categories,
                                                           const std::vector<std::string>& savedOrder,
                                                           CategorySortMode mode);

// The items whose normalised name contains the normalised query; all of them
// for an empty query.
template <class T>
[[nodiscard]] std::vector<T> filterCategories(const std::vector<T>& items, const std::string& query,
                                              const std::function<std::string(const T&)>& nameOf) {
  const std::string needle = TextNormalizer::normalize(std::string_view(query));
  if (needle.empty()) return items;
  std::vector<T> out;
  for (const auto& item : items) {
    if (TextNormalizer::normalize(std::string_view(nameOf(item))).find(needle) != std::string::npos) {
      out.push_back(item);
    }
  }
  return out;
}

}  // namespace kelv
