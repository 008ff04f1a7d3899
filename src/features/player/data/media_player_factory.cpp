/*
 * Turns the app settings and the current displays into a libmpv engine configuration and builds
 * the player service from it.
 */
#include "features/player/data/media_player_factory.h"

#include "core/platform/platform_providers.h"
#include "features/player/data/mpv_player_service.h"

#include <QDir>

#include <QGuiApplication>
#include <QScreen>

namespace kelv {

std::int64_t bufferBytesFor(BufferProfile profile) noexcept {
  switch (profile) {
    case BufferProfile::low:
      return 4LL * 1024 * 1024;
    case BufferProfile::balanced:
      return 32LL * 1024 * 1024;
    case BufferProfile::high:
      return 128LL * 1024 * 1024;
  }
  // Reached only for a value outside the enum's cases, which gets the balanced size.
  return 32LL * 1024 * 1024;
}

mpv::EngineConfig engineConfigFor(const AppSettings& settings, const platform::PathService* paths) {
  std::vector<QSize> displays;
  for (const QScreen* screen : QGuiApplication::screens()) {
    // Sizes are in physical pixels: a 1920x1080 screen at ratio 2.0 counts as 3840x2160.
    displays.push_back((QSizeF(screen->size()) * screen->devicePixelRatio()).toSize());
  }
  mpv::EngineConfig config;
  config.bufferBytes = bufferBytesFor(settings.bufferProfile);
  config.hardwareAcceleration = settings.hardwareAcceleration;
  config.outputSize = mpv::fixedOutputSizeFor(displays);
  config.audioOutput = mpv::kAudioOutputs;
  // Without a path service, the system temporary directory is used, and the path is stored as
  // UTF-8 with native separators.
  config.cacheDirectory =
      QDir::toNativeSeparators(paths ? paths->temporaryDirectory() : QDir::tempPath()).toUtf8();
  return config;
}

std::unique_ptr<MediaPlayerService> createMediaPlayerService(const AppSettings& settings,
                                                             const platform::PathService* paths) {
  return std::make_unique<MpvPlayerService>(engineConfigFor(settings, paths));
}

}  // namespace kelv
