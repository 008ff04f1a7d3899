#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelv {

// The stored form of a playlist's stream URL.
class StreamUrl {
 public:
  // Accepts http, https, rtsp, rtmp, rtmps, udp and file URLs (http and https
  // with a host); writes scheme and host in lower case and percent-encodes
  // what a URI may not contain (a space in a path becomes %20). None when the
  // line is no such URL.
  [[nodiscard]] static std::optional<std::string> normalize(std::string_view line);
  // True for a file: URL (any letter case, leading white space ignored).
  [[nodiscard]] static bool isLocalFile(std::string_view text) noexcept;
  // The last path segment, percent-decoded ("" when the path ends in "/");
  // none when the path has no segments.
  [[nodiscard]] static std::optional<std::string> lastPathSegment(std::string_view url);
};

}  // namespace kelv
