#include "features/player/data/media_engine.h"

#include <mpv/client.h>

#include <clocale>
#include <stdexcept>

namespace kelv {

void initializeMediaEngine() {
  // libmpv refuses to run unless numbers are formatted the C way.
  std::setlocale(LC_NUMERIC, "C");
  if (mpv_client_api_version() < MPV_MAKE_VERSION(2, 0)) {
    throw std::runtime_error("libmpv is too old: client API 2.0 or later is required");
  }
}

}  // namespace kelv
