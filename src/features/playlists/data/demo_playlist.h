#pragma once

#include <QString>

namespace kelv {

// The demo playlist that ships in the app's resources.
class DemoPlaylist {
 public:
  static constexpr const char* kAsset = ":/assets/demo/demo_playlist.m3u";
  static constexpr const char* kFileName = "demo_playlist.m3u";

  // Copies the asset as UTF-8 into `directory` (made when missing), replacing
  // an earlier copy, and returns the copy's path. Throws std::runtime_error.
  [[nodiscard]] static QString install(const QString& directory);
};

}  // namespace kelv
