#pragma once

#include "domain/entities/channel.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kelv {

// The index of the channel to play when stepping `step` (+1 next, -1
// previous) from the playing channel through `list`, wrapping at both ends.
// A playing channel missing from the list leads to the first channel either
// way; a one-channel list holding the playing channel gives nothing.
[[nodiscard]] std::optional<std::size_t> zapTarget(const std::vector<Channel>& list,
                                                   const std::string& playingId, int step);

}  // namespace kelv
