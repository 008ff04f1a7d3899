#pragma once

#include "core/state/providers.h"
#include "features/home/domain/home_content.h"

namespace kelv {

[[nodiscard]] QCoro::Task<HomeContent> loadHomeContent(state::Ref& ref);

// The home page's rows for the active profile; the favourites page reads its
// favourite rows from here too. Recomputed on profile change, refresh and
// retry: changes made elsewhere show when the page is next opened. One that
// failed is recomputed when the playlists change too.
extern const state::FutureProvider<HomeContent> homeContentProvider;

}  // namespace kelv
