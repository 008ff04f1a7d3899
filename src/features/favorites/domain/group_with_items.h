#pragma once

#include "domain/entities/channel.h"
#include "domain/entities/library.h"
#include "domain/entities/vod.h"

#include <exception>
#include <vector>

namespace kelv {

// A custom group with its items resolved, each kind in group order.
struct GroupWithItems {
  CustomGroup group{};
  std::vector<Channel> channels{};
  std::vector<VodItem> movies{};
  std::vector<Series> series{};
  // Its items could not be read (a damaged table of the user's): it shows none.
  std::exception_ptr itemsError{};

  [[nodiscard]] bool empty() const noexcept { return channels.empty() && movies.empty() && series.empty(); }
};

}  // namespace kelv
