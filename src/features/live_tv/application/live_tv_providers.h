#pragma once

#include "core/state/providers.h"
#include "domain/entities/channel.h"
#include "domain/entities/epg.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// The live-TV data shared by the live TV screen, the guide and the player:
// the selected category, its channels after the parental locks, and the
// now/next programme of every listed channel.
namespace kelv {

// The selected live category id; absent lists all channels.
extern const state::StateProvider<std::optional<std::string>> selectedLiveCategoryProvider;

// At most this many channels of one category (or of all) are listed.
inline constexpr std::int64_t kLiveChannelLimit = 1000;

[[nodiscard]] QCoro::Task<std::vector<Channel>> loadLiveChannels(state::Ref& ref);
[[nodiscard]] QCoro::Task<std::map<std::string, NowNext>> loadLiveNowNext(state::Ref& ref);

extern const state::FutureProvider<std::vector<Channel>> liveChannelsProvider;

// Keyed by guide channel id; channels sharing a guide id share one entry.
extern const state::FutureProvider<std::map<std::string, NowNext>> liveNowNextProvider;

}  // namespace kelv
