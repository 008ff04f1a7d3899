#pragma once

#include "features/player/domain/media_track.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

struct mpv_handle;
struct mpv_node;

// Reading and building libmpv nodes.
namespace kelv::mpv {

struct TrackLists {
  std::vector<MediaTrack> audio;
  std::vector<MediaTrack> subtitles;
  // The ids of the tracks libmpv plays (chosen or picked itself); "no" for none.
  QString playingAudio = MediaTrack::kOffId;
  QString playingSubtitle = MediaTrack::kOffId;
};

// The display size from a "video-params" map, sides exchanged for a picture
// rotated by 90 or 270 degrees; (0, 0) when unknown.
[[nodiscard]] std::pair<int, int> displaySizeOf(const mpv_node* videoParams);

// Audio and subtitle tracks of a "track-list" array, each list starting with
// the "no" entry, and those it marks selected.
[[nodiscard]] TrackLists trackListsOf(const mpv_node* trackList);

// The id of the stream's first video track, if it has one.
[[nodiscard]] std::optional<long long> firstVideoTrackId(mpv_handle* handle);

// Runs a command that adds a playlist entry ("loadfile") and returns the
// entry's id, by which libmpv's reports name it; -1 when it gives none.
// Throws on failure.
[[nodiscard]] std::int64_t addEntry(mpv_handle* handle, std::vector<const char*> args);

// Sets a string-list property from separate items, so no item is split at
// its commas. Throws on failure.
void setStringList(mpv_handle* handle, const char* name, const std::vector<QByteArray>& items);

}  // namespace kelv::mpv
