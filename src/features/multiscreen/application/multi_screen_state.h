#pragma once

#include "domain/entities/channel.h"
#include "features/multiscreen/domain/multi_screen_session.h"
#include "features/player/domain/player_state.h"

#include <QString>

#include <map>
#include <optional>
#include <string>

namespace kelv {

// The last known playback status of one slot.
struct SlotRuntime {
  PlaybackStatus status = PlaybackStatus::idle;
  bool buffering = false;
  // Only set while the status is error.
  std::optional<QString> error;
  // The slot's stream failed and is opened again after a wait (1 to 4).
  int retryAttempt = 0;
  bool retrying = false;

  [[nodiscard]] bool isLoading() const noexcept {
    return status == PlaybackStatus::loading || retrying || (buffering && status != PlaybackStatus::error);
  }
  // Failed for good: the automatic reopens are spent.
  [[nodiscard]] bool failed() const noexcept { return status == PlaybackStatus::error && !retrying; }
  friend bool operator==(const SlotRuntime&, const SlotRuntime&) = default;
};

// Everything the multi-screen view shows; a new value on every change.
struct MultiScreenState {
  MultiScreenSession session = MultiScreenSession::empty(MultiScreenAudioMode::single);
  // A slot without an entry is idle.
  std::map<int, SlotRuntime> runtime;
  // Records of every channel assigned or restored; kept when a slot is cleared.
  std::map<std::string, Channel> channels;
  std::optional<int> maximizedIndex;
  // The slot picked up to move; the next selected slot is swapped with it.
  std::optional<int> moveSource;
  // The saved session has been looked for.
  bool restored = false;

  struct Changes {
    std::optional<MultiScreenSession> session{};
    std::optional<std::map<int, SlotRuntime>> runtime{};
    std::optional<std::map<std::string, Channel>> channels{};
    std::optional<int> maximizedIndex{};
    bool clearMaximized = false;
    std::optional<int> moveSource{};
    bool clearMoveSource = false;
    std::optional<bool> restored{};
  };
  [[nodiscard]] MultiScreenState copyWith(Changes changes) const {
    MultiScreenState next = *this;
    if (changes.session) next.session = std::move(*changes.session);
    if (changes.runtime) next.runtime = std::move(*changes.runtime);
    if (changes.channels) next.channels = std::move(*changes.channels);
    if (changes.maximizedIndex) next.maximizedIndex = changes.maximizedIndex;
    if (changes.clearMaximized) next.maximizedIndex.reset();
    if (changes.moveSource) next.moveSource = changes.moveSource;
    if (changes.clearMoveSource) next.moveSource.reset();
    if (changes.restored) next.restored = *changes.restored;
    return next;
  }

  [[nodiscard]] SlotRuntime runtimeAt(int index) const {
    const auto it = runtime.find(index);
    return it == runtime.end() ? SlotRuntime{} : it->second;
  }
  // Absent for an empty slot, an index outside the session or an unknown record.
  [[nodiscard]] const Channel* channelAt(int index) const {
    if (index < 0 || index >= session.slotCount()) return nullptr;
    const auto& id = session.slot(index).channelId;
    if (!id) return nullptr;
    const auto it = channels.find(*id);
    return it == channels.end() ? nullptr : &it->second;
  }
};

}  // namespace kelv
