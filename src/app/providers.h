#pragma once

#include "core/state/providers.h"
#include "data/datasources/local/app_database_provider.h"
#include "data/repositories/profile_repository_impl.h"
#include "domain/repositories/repository_providers.h"

#include <memory>

// The core providers: the one place that decides which implementation backs
// each shared service.
namespace kelv {

extern const state::Provider<std::shared_ptr<ProfileRepository>> profileRepositoryProvider;

}  // namespace kelv
