#pragma once

#include "core/state/providers.h"
#include "domain/repositories/channel_repository.h"
#include "domain/repositories/epg_repository.h"
#include "domain/repositories/library_repository.h"
#include "domain/repositories/vod_repository.h"

#include <memory>

// The catalogue and library repositories as features read them; the app's
// composition root decides the implementations.
namespace kelv {

extern const state::Provider<std::shared_ptr<ChannelRepository>> channelRepositoryProvider;
extern const state::Provider<std::shared_ptr<EpgRepository>> epgRepositoryProvider;
extern const state::Provider<std::shared_ptr<LibraryRepository>> libraryRepositoryProvider;
extern const state::Provider<std::shared_ptr<VodRepository>> vodRepositoryProvider;

}  // namespace kelv
