#pragma once

#include <QString>

#include <optional>

namespace kelv {

// What the watch-together tile shows: the joined room and the last message for the user.
struct WatchTogetherState {
  std::optional<QString> roomCode;
  bool connected = false;
  bool asOwner = false;
  int participantCount = 1;
  std::optional<QString> error;

  // Changes only `connected` and `error`; an absent argument keeps the current value.
  [[nodiscard]] WatchTogetherState copyWith(std::optional<bool> newConnected = std::nullopt,
                                            std::optional<QString> newError = std::nullopt) const {
    WatchTogetherState next = *this;
    if (newConnected) next.connected = *newConnected;
    if (newError) next.error = std::move(newError);
    return next;
  }

  static const WatchTogetherState& initial() {
    static const WatchTogetherState kInitial{};
    return kInitial;
  }

  friend bool operator==(const WatchTogetherState&, const WatchTogetherState&) = default;
};

}  // namespace kelv
