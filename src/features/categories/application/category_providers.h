#pragma once

#include "core/state/providers.h"
#include "features/categories/domain/category_browse.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kelv {

[[nodiscard]] QCoro::Task<std::map<std::string, std::int64_t>> loadCategoryCounts(state::Ref& ref,
                                                                                  CategoryKind kind);
[[nodiscard]] QCoro::Task<std::set<std::string>> loadHiddenCategories(state::Ref& ref, CategoryKind kind);
[[nodiscard]] QCoro::Task<CategorySortMode> loadCategorySortMode(state::Ref& ref, CategoryKind kind);
[[nodiscard]] QCoro::Task<std::vector<CategoryEntry>> loadLiveSpecialEntries(state::Ref& ref);
[[nodiscard]] QCoro::Task<CategoryBrowse> loadCategoryBrowse(state::Ref& ref, CategoryKind kind);

// Items per category id over all playlists ("" for items without one); live
// leaves out the channels the user hid, and every kind what the lock hides.
extern const state::Family<state::FutureProvider<std::map<std::string, std::int64_t>>, CategoryKind>
    categoryCountsProvider;
// The active profile's hidden category ids; empty without a profile.
extern const state::Family<state::FutureProvider<std::set<std::string>>, CategoryKind>
    hiddenCategoriesProvider;
// The active profile's sort mode; provider order without a profile.
extern const state::Family<state::FutureProvider<CategorySortMode>, CategoryKind> categorySortModeProvider;
// Live only: the favourites entry, then one entry per custom group.
extern const state::FutureProvider<std::vector<CategoryEntry>> liveSpecialEntriesProvider;
// Everything the category selector shows for one kind.
extern const state::Family<state::FutureProvider<CategoryBrowse>, CategoryKind> categoryBrowseProvider;

}  // namespace kelv
