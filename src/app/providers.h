#pragma once

#include "core/state/providers.h"
#include "data/datasources/local/app_database.h"
#include "data/repositories/profile_repository_impl.h"
#include "domain/repositories/repository_providers.h"

#include <memory>
#include <stdexcept>

// The core providers: the one place that decides which implementation backs
// each shared service.
namespace kelv {

class NotOverriddenError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

inline const state::Provider<std::shared_ptr<AppDatabase>> appDatabaseProvider{
    "appDatabaseProvider", [](state::Ref&) -> std::shared_ptr<AppDatabase> {
      throw NotOverriddenError("appDatabaseProvider must be overridden in main");
    }};

inline const state::Provider<std::shared_ptr<ProfileRepository>> profileRepositoryProvider{
    "profileRepositoryProvider", [](state::Ref& ref) -> std::shared_ptr<ProfileRepository> {
      return std::make_shared<ProfileRepositoryImpl>(ref.watch(appDatabaseProvider));
    }};

}  // namespace kelv
