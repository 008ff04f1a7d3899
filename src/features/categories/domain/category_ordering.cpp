/*
 * Orders a category list by one of three modes. Provider mode keeps the repository order.
 * Alphabetical mode sorts on normalised names. Custom mode sorts on positions from a saved id
 * list. Both sorts are stable, so ties keep the incoming order.
 */
#include "features/categories/domain/category_ordering.h"

#include <algorithm>
#include <unordered_map>

namespace kelv {

std::vector<ContentCategory> orderCategories(std::vector<ContentCategory> categories,
                                             const std::vector<std::string>& savedOrder,
                                             CategorySortMode mode) {
  switch (mode) {
    case CategorySortMode::provider:
      // Provider mode returns the list as given.
      return categories;
    case CategorySortMode::alphabetical: {
      // Each name is normalised once up front instead of inside every comparison.
      std::vector<std::pair<std::string, ContentCategory>> keyed;
      keyed.reserve(categories.size());
      for (auto& c : categories)
        keyed.emplace_back(TextNormalizer::normalize(std::string_view(c.name)), std::move(c));
      // Stable, so two names that normalise to the same key stay in provider order.
      std::stable_sort(keyed.begin(), keyed.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      std::vector<ContentCategory> out;
      out.reserve(keyed.size());
      for (auto& [key, c] : keyed) out.push_back(std::move(c));
      return out;
    }
    case CategorySortMode::custom: {
      // With no saved order, custom mode falls back to provider order.
      if (savedOrder.empty()) return categories;
      // A repeated id takes its later position.
      std::unordered_map<std::string, std::size_t> position;
      for (std::size_t i = 0; i < savedOrder.size(); ++i) position[savedOrder[i]] = i;
      const auto positionOf = [&position](const ContentCategory& c) {
        const auto it = position.find(c.id);
        // A category missing from the saved list gets kUnorderedPosition and lands after the
        // listed ones.
        return it == position.end() ? kUnorderedPosition : it->second;
      };
      // Stable, so unlisted categories keep provider order among themselves; for example, saved
      // ["b","a"] with categories a, b, c gives b, a, c.
      std::stable_sort(categories.begin(), categories.end(),
                       [&positionOf](const auto& a, const auto& b) { return positionOf(a) < positionOf(b); });
      return categories;
    }
  }
  // Reached only for a mode value outside the three handled cases, and returns the list unchanged.
  return categories;
}

}  // namespace kelv
