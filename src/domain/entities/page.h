#pragma once

#include <cstdint>

namespace kelv {

// The window of a paged query.
struct Page {
  std::int64_t offset = 0;
  std::int64_t limit = 0;
};

}  // namespace kelv
