#pragma once

#include "core/async/broadcast.h"
#include "core/state/providers.h"
#include "features/multiscreen/application/multi_screen_state.h"
#include "features/player/domain/media_player_service.h"

#include <QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kelv {

// The first wait before a failed tile is opened again (tests shorten it).
struct MultiScreenTiming {
  std::chrono::milliseconds firstRetryDelay{700};
};

// Runs the multi-screen view: one engine per occupied slot, the session with
// each slot's playback status, audio and quality applied to the engines, the
// per-profile saved session and the history entry of every channel opened.
class MultiScreenController : public state::Notifier<MultiScreenState> {
 public:
  static constexpr std::int64_t kLowCap = 1'500'000;
  static constexpr std::int64_t kMediumCap = 3'000'000;
  // Automatic reopens of a failing tile before it shows its error.
  static constexpr int kMaxRetries = 4;

  explicit MultiScreenController(state::Ref& ref, MultiScreenTiming timing = {});
  ~MultiScreenController() override;

  // Restores the profile's saved session, once per controller.
  QCoro::Task<void> initialize();
  void setLayout(int count);
  QCoro::Task<void> assignChannel(int index, Channel channel);
  // Reopens the slot's channel after a failure.
  QCoro::Task<void> retry(int index);
  void clearSlot(int index);
  void swap(int a, int b);
  // Completes a pending move, then selects.
  void select(int index);
  void beginMove(int index);
  void cancelMove();
  void toggleMaximize(int index);
  void toggleMute(int index);
  void setMuted(int index, bool muted);
  void setVolume(int index, double volume);
  void setMasterVolume(double volume);
  void muteAll();
  void setAudioMode(MultiScreenAudioMode mode);
  void setQuality(StreamQuality quality);
  // For going to the background and back.
  QCoro::Task<void> pauseAll();
  QCoro::Task<void> resumeAll();
  QCoro::Task<void> forgetSession();
  [[nodiscard]] MediaPlayerService* playerAt(int index) const;
  void disposeAll();
  // On quit, when no event loop will delete them later: every engine is
  // disposed and destroyed before this completes.
  QCoro::Task<void> disposeEngines();

  // Bits per second; absent is no cap.
  [[nodiscard]] static std::optional<std::int64_t> qualityCap(StreamQuality quality,
                                                              int activeStreams) noexcept;

 private:
  struct SlotPlayer {
    std::unique_ptr<MediaPlayerService> player;
    Broadcast<PlayerState>::Subscription subscription;
    // Order of creation: pause and resume go through the players in it.
    std::uint64_t order = 0;
    // Paused by pauseAll; travels with the player when slots are swapped.
    bool lifecyclePaused = false;
    // Reopens since the stream last made progress, and the position first
    // seen playing after the newest reopen.
    int retryAttempt = 0;
    std::optional<Duration> progressBaseline;
    // Bumped to cancel a scheduled reopen.
    std::uint64_t retryToken = 0;
  };

  [[nodiscard]] bool validIndex(int index) const noexcept;
  [[nodiscard]] std::string profileId() const;
  [[nodiscard]] std::optional<int> indexOf(const MediaPlayerService* player) const;
  void openPlayer(int index, const Channel& channel);
  void subscribe(int index);
  void onPlayerState(int index, const PlayerState& next);
  // Starts the slot's reopen timer, or marks it failed once its reopens are spent.
  void scheduleRetry(SlotPlayer& entry, int index, SlotRuntime& runtime);
  void reopen(MediaPlayerService* player, std::uint64_t token);
  // The slot's volume for an engine whose open has finished, read then: the
  // slot may have been swapped, cleared or paused meanwhile.
  [[nodiscard]] std::function<std::optional<double>(MediaPlayerService*)> volumeAfterOpen();
  void recordHistory(const Channel& channel);
  void disposePlayer(int index);
  void applyVolumes();
  void applyQuality();
  void persist();
  void publishSession(MultiScreenSession session);

  MultiScreenTiming timing_;
  std::map<int, SlotPlayer> players_;
  std::uint64_t nextOrder_ = 0;
  // Cleared on destruction; work resumed after an await checks it first.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Lives while a screen watches it; releasing it disposes every engine.
extern const state::NotifierProvider<MultiScreenController> multiScreenControllerProvider;

}  // namespace kelv
