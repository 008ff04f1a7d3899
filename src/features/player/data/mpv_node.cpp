/*
 * Reads values out of libmpv's node trees and builds nodes to hand to libmpv. The lookup helpers
 * accept null nodes, wrong formats and missing keys and fall back to a default. So the public
 * readers give empty, zero or -1 results instead of failing. Nodes that libmpv fills are wrapped
 * in OwnedNode, so their contents are freed on every exit, thrown errors included.
 */
#include "features/player/data/mpv_node.h"

#include "core/utils/lenient_number.h"

#include <mpv/client.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace kelv::mpv {

namespace {

// Linear search over the map's keys; a null, non-map or empty map gives null, and with a duplicate
// key the first one wins.
const mpv_node* find(const mpv_node* map, const char* key) {
  if (!map || map->format != MPV_FORMAT_NODE_MAP || !map->u.list) return nullptr;
  const mpv_node_list* list = map->u.list;
  for (int i = 0; i < list->num; ++i) {
    if (std::strcmp(list->keys[i], key) == 0) return &list->values[i];
  }
  return nullptr;
}

long long integerOf(const mpv_node* node, long long fallback = 0) {
  if (!node) return fallback;
  if (node->format == MPV_FORMAT_INT64) return node->u.int64;
  // A NaN or out-of-range double cast straight to an integer is undefined.
  if (node->format == MPV_FORMAT_DOUBLE) return LenientNumber::truncate(node->u.double_).value_or(fallback);
  return fallback;
}

std::optional<QString> textOf(const mpv_node* node) {
  if (!node || node->format != MPV_FORMAT_STRING || !node->u.string) return std::nullopt;
  return QString::fromUtf8(node->u.string);
}

bool flagOf(const mpv_node* node) { return node && node->format == MPV_FORMAT_FLAG && node->u.flag != 0; }

// Sides outside 1..1,000,000 count as unknown and become 0; e.g. -5 or 2,000,000 both give 0.
int boundedSide(long long value) { return value > 0 && value <= 1'000'000 ? static_cast<int>(value) : 0; }

}  // namespace

std::pair<int, int> displaySizeOf(const mpv_node* videoParams) {
  int width = boundedSide(integerOf(find(videoParams, "dw")));
  int height = boundedSide(integerOf(find(videoParams, "dh")));
  const long long rotate = integerOf(find(videoParams, "rotate"));
  // For example, rotate 270 gives 270 % 180 == 90, so a 1920x1080 picture reports 1080x1920.
  if (rotate % 180 == 90) std::swap(width, height);
  return {width, height};
}

TrackLists trackListsOf(const mpv_node* trackList) {
  // Each list starts with the off entry even when the track list is missing or malformed.
  TrackLists lists{{MediaTrack::off()}, {MediaTrack::off()}};
  if (!trackList || trackList->format != MPV_FORMAT_NODE_ARRAY || !trackList->u.list) return lists;
  const mpv_node_list* items = trackList->u.list;
  for (int i = 0; i < items->num; ++i) {
    const mpv_node* track = &items->values[i];
    const auto type = textOf(find(track, "type"));
    if (!type || (*type != QLatin1String("audio") && *type != QLatin1String("sub"))) continue;
    const bool audio = *type == QLatin1String("audio");
    // A track without a numeric id gets the id "-1".
    MediaTrack entry{QString::number(integerOf(find(track, "id"), -1)), textOf(find(track, "title")),
                     textOf(find(track, "lang"))};
    // When several tracks of a kind are marked selected, the last one wins.
    if (flagOf(find(track, "selected"))) (audio ? lists.playingAudio : lists.playingSubtitle) = entry.id;
    (audio ? lists.audio : lists.subtitles).push_back(std::move(entry));
  }
  return lists;
}

namespace {

// A node filled by libmpv, freed with it.
struct OwnedNode {
  mpv_node node{};
  bool filled = false;
  OwnedNode() = default;
  OwnedNode(const OwnedNode&) = delete;
  OwnedNode& operator=(const OwnedNode&) = delete;
  ~OwnedNode() {
    if (filled) mpv_free_node_contents(&node);
  }
};

}  // namespace

std::optional<long long> firstVideoTrackId(mpv_handle* handle) {
  OwnedNode tracks;
  // The node is freed only if libmpv filled it, so `filled` follows the call's return code.
  tracks.filled = mpv_get_property(handle, "track-list", MPV_FORMAT_NODE, &tracks.node) >= 0;
  if (!tracks.filled || tracks.node.format != MPV_FORMAT_NODE_ARRAY || !tracks.node.u.list)
    return std::nullopt;
  for (int i = 0; i < tracks.node.u.list->num; ++i) {
    const mpv_node* track = &tracks.node.u.list->values[i];
    // A video track without an id gives -1, not nullopt.
    if (textOf(find(track, "type")) == QStringLiteral("video")) return integerOf(find(track, "id"), -1);
  }
  return std::nullopt;
}

std::int64_t addEntry(mpv_handle* handle, std::vector<const char*> args) {
  // libmpv expects the argument array to end in a null pointer.
  args.push_back(nullptr);
  OwnedNode result;
  if (const int rc = mpv_command_ret(handle, args.data(), &result.node); rc < 0) {
    throw std::runtime_error(std::string("mpv: ") + args.front() + " failed: " + mpv_error_string(rc));
  }
  // Marked filled only after success; on failure the node holds nothing to free.
  result.filled = true;
  return integerOf(find(&result.node, "playlist_entry_id"), -1);
}

void setStringList(mpv_handle* handle, const char* name, const std::vector<QByteArray>& items) {
  std::vector<mpv_node> values(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    values[i].format = MPV_FORMAT_STRING;
    // The nodes point into the items' buffers without copying them, so the items must stay
    // unchanged until the set call returns.
    values[i].u.string = const_cast<char*>(items[i].constData());
  }
  // A null key array makes this an array node rather than a map.
  mpv_node_list list{static_cast<int>(values.size()), values.data(), nullptr};
  mpv_node node;
  node.format = MPV_FORMAT_NODE_ARRAY;
  node.u.list = &list;
  if (const int rc = mpv_set_property(handle, name, MPV_FORMAT_NODE, &node); rc < 0) {
    throw std::runtime_error(std::string("mpv: cannot set ") + name + ": " + mpv_error_string(rc));
  }
}

}  // namespace kelv::mpv
