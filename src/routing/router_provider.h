#pragma once

#include "core/state/providers.h"
#include "routing/app_router.h"

#include <memory>

namespace kelv {

// The app router, made once; its gate reads playlists and the active profile
// at each navigation. Defined in app/router_provider.cpp: the gate needs the
// playlists, profiles and settings features, which routing sits below.
extern const state::Provider<std::shared_ptr<AppRouter>> routerProvider;

}  // namespace kelv
