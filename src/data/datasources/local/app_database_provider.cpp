/*
 * Supplies a default for the database provider that always throws, so the database can only be
 * obtained once the entry point overrides it.
 */
#include "data/datasources/local/app_database_provider.h"

namespace kelv {

const state::Provider<std::shared_ptr<AppDatabase>> appDatabaseProvider{
    "appDatabaseProvider", [](state::Ref&) -> std::shared_ptr<AppDatabase> {
      throw NotOverriddenError("appDatabaseProvider must be overridden in main");
    }};

}  // namespace kelv
