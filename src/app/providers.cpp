/*
 * Defines the profile repository provider over the app database it watches.
 */
#include "app/providers.h"

namespace kelv {

const state::Provider<std::shared_ptr<ProfileRepository>> profileRepositoryProvider{
    "profileRepositoryProvider", [](state::Ref& ref) -> std::shared_ptr<ProfileRepository> {
      return std::make_shared<ProfileRepositoryImpl>(ref.watch(appDatabaseProvider));
    }};

}  // namespace kelv
