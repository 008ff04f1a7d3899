#pragma once

#include "app/providers_stores.h"
#include "features/multiscreen/data/multi_screen_repository_impl.h"

#include <memory>

namespace kelv {

inline const state::Provider<std::shared_ptr<MultiScreenRepository>> multiScreenRepositoryProvider{
    "multiScreenRepositoryProvider", [](state::Ref& ref) -> std::shared_ptr<MultiScreenRepository> {
      return std::make_shared<MultiScreenRepositoryImpl>(ref.watch(settingsStoreProvider));
    }};

}  // namespace kelv
