#pragma once

#include "core/state/providers.h"
#include "features/search/data/search_service.h"
#include "features/search/domain/search_results.h"

#include <QString>

#include <memory>
#include <string>

namespace kelv {

// The search service over the app's database, kept for the process's life.
extern const state::Provider<std::shared_ptr<SearchService>> searchServiceProvider;

// The search a result was opened from, so that the page shows it again when
// the user comes back.
struct LastSearch {
  std::string profileId;
  QString query;
  std::shared_ptr<const SearchResults> results;

  friend bool operator==(const LastSearch&, const LastSearch&) = default;
};
extern const state::StateProvider<LastSearch> lastSearchProvider;

// What the parental lock keeps out of the search right now: the live list's
// rule (locked channels and categories, while a PIN is set and not opened
// or while a kids profile is active).
[[nodiscard]] SearchFilter currentSearchFilter(state::Container& container);

}  // namespace kelv
