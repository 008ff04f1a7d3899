#pragma once

#include "domain/entities/channel.h"
#include "domain/entities/library.h"
#include "domain/entities/vod.h"

#include <vector>

namespace kelv {

// A custom group with its items resolved, each kind in group order.
struct GroupWithItems {
  CustomGroup group{};
  std::vector<Channel> channels{};
  std::vector<VodItem> movies{};
  std::vector<Series> series{};

  [[nodiscard]] bool empty() const noexcept { return channels.empty() && movies.empty() && series.empty(); }
};

}  // namespace kelv
