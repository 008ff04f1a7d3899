#pragma once

#include "core/async/broadcast.h"
#include "core/state/providers.h"
#include "domain/entities/app_settings.h"
#include "features/player/application/player_session_state.h"
#include "features/player/domain/media_player_service.h"

#include <QCoroTask>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kelv {

// Autosave and first retry delays (tests shorten them).
struct PlayerSessionTiming {
  std::chrono::milliseconds autosaveInterval{10000};
  std::chrono::milliseconds firstRetryDelay{700};
};

// The one full-screen playback session: what plays, its engine, resume and
// history per profile, the position autosave and the recovery by reopening.
class PlayerSessionController : public state::Notifier<PlayerSessionState> {
 public:
  using Timing = PlayerSessionTiming;
  static constexpr int kMaxRetries = 4;
  static constexpr std::int64_t kResumeAfterSeconds = 30;

  explicit PlayerSessionController(state::Ref& ref, Timing timing = {});
  ~PlayerSessionController() override;

  QCoro::Task<void> playChannel(Channel channel);
  // A past programme from the channel's catch-up archive: `replay` is the
  // channel with the replay's URL.
  QCoro::Task<void> playReplay(Channel replay);
  QCoro::Task<void> playMovie(VodItem movie, bool resume = true);
  QCoro::Task<void> playEpisode(Episode episode, std::optional<std::string> seriesName = std::nullopt);
  QCoro::Task<void> retryNow();
  // Play/pause; on a failed stream, or a channel that stopped at its end,
  // opens it again instead.
  QCoro::Task<void> togglePlayPause();
  QCoro::Task<void> stop();
  QCoro::Task<void> flushPosition();
  // On quit, after the position was saved: the engine is disposed and gone.
  QCoro::Task<void> disposeEngine();
  // The session's engine, made on first use.
  MediaPlayerService& service();

 private:
  QCoro::Task<void> start(NowPlaying content, bool resume);
  // The last gate of the parental lock, whatever page asked: the item as
  // stored (its category may be newer than the caller's copy) or as given.
  QCoro::Task<bool> refusedByLock(NowPlaying content);
  QCoro::Task<void> beforeContentStart();
  QCoro::Task<void> openInternal(NowPlaying content, bool resume);
  QCoro::Task<void> recordHistory(NowPlaying content);
  QCoro::Task<void> persistPosition(bool markFinished = false);
  void startPositionAutosave();
  void onPlayerState(const PlayerState& next);
  // Starts the retry timer, or gives up once the retries are spent.
  [[nodiscard]] PlayerSessionState withRetryScheduled(PlayerSessionState current);
  void onRetryTimer();
  [[nodiscard]] std::string activeProfileId() const;

  Timing timing_;
  std::unique_ptr<MediaPlayerService> engine_;
  std::optional<PlayerBackend> backend_;
  Broadcast<PlayerState>::Subscription engineStates_;
  QTimer autosave_;
  QTimer retry_;
  // The first position seen playing after a reopen; playing past it is the
  // progress that ends a recovery.
  std::optional<Duration> progressBaseline_;
};

extern const state::NotifierProvider<PlayerSessionController> playerSessionProvider;

}  // namespace kelv
