/*
 * Declares the provider that hands out the multi-screen session repository, backed by the settings
 * store.
 */
#pragma once

#include "data/datasources/local/store_providers.h"
#include "features/multiscreen/data/multi_screen_repository_impl.h"

#include <memory>

namespace kelv {

extern const state::Provider<std::shared_ptr<MultiScreenRepository>> multiScreenRepositoryProvider;

}  // namespace kelv
