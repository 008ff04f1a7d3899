#pragma once

#include "core/utils/time_point.h"
#include "domain/entities/enum_names.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kelv {

// What a reference points at.
enum class ContentType { channel, movie, series, episode };

template <>
struct EnumNames<ContentType> {
  static constexpr std::array<std::string_view, 4> names{"channel", "movie", "series", "episode"};
};

// A typed reference to one catalogue item; equal by type and id, usable as a
// key of hashed and ordered containers.
struct ContentRef {
  ContentType type = ContentType::channel;
  std::string contentId;

  friend bool operator==(const ContentRef&, const ContentRef&) = default;
  friend auto operator<=>(const ContentRef&, const ContentRef&) = default;
};

struct Favorite {
  ContentRef ref;
  UtcTime addedAt;
};

// A user-made group of items.
struct CustomGroup {
  std::string id;
  std::string name;
  std::int64_t itemCount = 0;
};

// The watch record of one profile for one item.
struct PlaybackEntry {
  std::string profileId;
  ContentRef ref;
  UtcTime watchedAt;
  std::int64_t positionSeconds = 0;
  std::int64_t durationSeconds = 0;
  bool finished = false;

  [[nodiscard]] double progress() const noexcept {
    if (durationSeconds < 1) return 0.0;
    const double share = static_cast<double>(positionSeconds) / static_cast<double>(durationSeconds);
    return share < 0.0 ? 0.0 : (share > 1.0 ? 1.0 : share);
  }
};

}  // namespace kelv

template <>
struct std::hash<kelv::ContentRef> {
  std::size_t operator()(const kelv::ContentRef& ref) const noexcept {
    const std::size_t h = std::hash<std::string>{}(ref.contentId);
    return h ^ (static_cast<std::size_t>(ref.type) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
  }
};
