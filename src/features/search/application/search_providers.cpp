/*
 * Defines the search service and last-search providers, and builds the search filter from the
 * parental lock's current inputs.
 */
#include "features/search/application/search_providers.h"

#include "data/datasources/local/app_database_provider.h"
#include "features/categories/application/parental_lock.h"
#include "features/profiles/application/active_profile.h"
#include "features/settings/application/parental_control_controller.h"

namespace kelv {

const state::Provider<std::shared_ptr<SearchService>> searchServiceProvider{
    "searchServiceProvider",
    [](state::Ref& ref) { return std::make_shared<SearchService>(ref.watch(appDatabaseProvider)); }};

const state::StateProvider<LastSearch> lastSearchProvider{"lastSearchProvider",
                                                          [](state::Ref&) { return LastSearch{}; }};

// The lock is rebuilt on each call from current state and captured by value, so the filter keeps
// the rule in force when it was made. A disengaged lock gives an empty filter.
SearchFilter currentSearchFilter(state::Container& container) {
  const ParentalLock lock(container.read(parentalControlProvider), container.read(parentalUnlockedProvider),
                          container.read(activeProfileProvider));
  if (!lock.engaged()) return {};
  return {[lock](const Channel& channel) { return lock.hides(channel); }};
}

}  // namespace kelv
