#include "features/search/application/search_providers.h"

#include "data/datasources/local/app_database_provider.h"
#include "features/profiles/application/parental_lock_state.h"

namespace kelv {

const state::Provider<std::shared_ptr<SearchService>> searchServiceProvider{
    "searchServiceProvider",
    [](state::Ref& ref) { return std::make_shared<SearchService>(ref.watch(appDatabaseProvider)); }};

const state::StateProvider<LastSearch> lastSearchProvider{"lastSearchProvider",
                                                          [](state::Ref&) { return LastSearch{}; }};

SearchFilter currentSearchFilter(state::Container& container) {
  const ParentalLock lock = readParentalLock(container);
  if (!lock.engaged()) return {};
  return {
      [lock](const Channel& channel) { return lock.hides(channel); },
      [lock](CategoryKind kind, const std::string& playlistId, const std::optional<std::string>& categoryId) {
        return lock.hidesCategory(kind, playlistId, categoryId);
      }};
}

}  // namespace kelv
