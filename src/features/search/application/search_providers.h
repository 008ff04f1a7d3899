#pragma once

#include "core/state/providers.h"
#include "features/search/data/search_service.h"
#include "features/search/domain/search_results.h"

#include <memory>

namespace kelv {

// The search service over the app's database, kept for the process's life.
extern const state::Provider<std::shared_ptr<SearchService>> searchServiceProvider;

// What the parental lock keeps out of the search right now: the live list's
// rule (locked channels and categories, while a PIN is set and not opened
// or while a kids profile is active).
[[nodiscard]] SearchFilter currentSearchFilter(state::Container& container);

}  // namespace kelv
