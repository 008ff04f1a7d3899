#pragma once

#include "features/player/data/mpv_player_service.h"
#include "support/media_fixtures.h"
#include "support/media_http_server.h"

#include <memory>

namespace kelv::test {

// A libmpv engine that plays without sound devices or hardware decoding,
// for tests that run real media.
inline std::unique_ptr<MediaPlayerService> silentMpvEngine(const AppSettings&) {
  mpv::EngineConfig config;
  config.audioOutput = "null";
  config.hardwareAcceleration = false;
  config.outputSize = QSize(1280, 720);
  return std::make_unique<MpvPlayerService>(config);
}

// The same engine for tests without OpenGL: its pictures go nowhere, so an
// open does not wait for a view's render context.
inline std::unique_ptr<MediaPlayerService> silentMpvEngineWithoutVideo(const AppSettings&) {
  mpv::EngineConfig config;
  config.audioOutput = "null";
  config.hardwareAcceleration = false;
  config.video = mpv::VideoOutput::none;
  return std::make_unique<MpvPlayerService>(config);
}

// The 30-second fixture movie of MediaFixtures, made once per test process
// and served over loopback HTTP by each caller's own server.
class SharedMovie {
 public:
  static MediaFixtures& fixtures() {
    static MediaFixtures made;
    return made;
  }
  static const QString& file() {
    static const QString name = fixtures().movie(30);
    return name;
  }
};

}  // namespace kelv::test
