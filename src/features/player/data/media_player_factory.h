#pragma once

#include "domain/entities/app_settings.h"
#include "features/player/data/mpv_options.h"
#include "features/player/domain/media_player_service.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kelv::platform {
class PathService;
}

namespace kelv {

using MediaPlayerFactory = std::function<std::unique_ptr<MediaPlayerService>(const AppSettings&)>;

// Demuxer cache bytes, forward and backward alike.
[[nodiscard]] std::int64_t bufferBytesFor(BufferProfile profile) noexcept;

// The engine settings of these app settings, with the render size taken from
// the displays the platform reports now; the cache goes under `paths`'
// temporary directory (the system's without one).
[[nodiscard]] mpv::EngineConfig engineConfigFor(const AppSettings& settings,
                                                const platform::PathService* paths);

// The one factory of engines. Both backends lead to libmpv here; settings
// changed later do not reach an engine already made.
[[nodiscard]] std::unique_ptr<MediaPlayerService> createMediaPlayerService(
    const AppSettings& settings, const platform::PathService* paths);

}  // namespace kelv
