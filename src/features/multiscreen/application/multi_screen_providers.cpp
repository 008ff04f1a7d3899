/*
 * Defines the repository provider: each build wraps the watched settings store in a new
 * MultiScreenRepositoryImpl, shared by pointer.
 */
#include "features/multiscreen/application/multi_screen_providers.h"

namespace kelv {

const state::Provider<std::shared_ptr<MultiScreenRepository>> multiScreenRepositoryProvider{
    "multiScreenRepositoryProvider", [](state::Ref& ref) -> std::shared_ptr<MultiScreenRepository> {
      return std::make_shared<MultiScreenRepositoryImpl>(ref.watch(settingsStoreProvider));
    }};

}  // namespace kelv
