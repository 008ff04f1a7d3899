#include "features/player/presentation/player_episode_autoplay.h"

#include "core/async/detach.h"
#include "domain/repositories/repository_providers.h"
#include "features/player/application/player_providers.h"
#include "features/player/application/player_session_controller.h"
#include "features/player/player_log.h"
#include "features/settings/application/settings_controller.h"

#include <QCoroTimer>
#include <QPointer>

namespace kelv {

PlayerEpisodeAutoplay::PlayerEpisodeAutoplay(state::Container& container, QObject* parent)
    : QObject(parent), container_(container) {}

void PlayerEpisodeAutoplay::followSession(const PlayerSessionState& state) {
  if (lookup_ || state.playerState.status != PlaybackStatus::ended || !state.nowPlaying) return;
  const auto* episode = std::get_if<NowPlayingEpisode>(&state.nowPlaying->kind());
  if (!episode) return;
  if (!container_.read(settingsProvider).autoPlayNextEpisode || episode->episode.id == episodeWithoutNext_) {
    emit decided(false);
    return;
  }
  lookup_ = true;
  detach(playNext(episode->episode, episode->seriesName), lcPlayer());
}

QCoro::Task<void> PlayerEpisodeAutoplay::playNext(Episode episode, std::optional<std::string> seriesName) {
  QPointer<PlayerEpisodeAutoplay> self(this);
  const auto repository = container_.read(vodRepositoryProvider);
  // A later turn of the event loop, not inside the state notification.
  co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  if (!self) co_return;
  const std::string endedId = episode.id;
  // Tasks are made before they are awaited (GCC 12 argument temporaries).
  auto lookup = repository->getNextEpisode(std::move(episode));
  const std::optional<Episode> next = co_await std::move(lookup);
  if (!self) co_return;
  if (!next || stopped_) {
    lookup_ = false;
    // The ended state stays, however often the engine reports it again.
    if (!next) episodeWithoutNext_ = endedId;
    emit decided(false);
    co_return;
  }
  // Until the next episode is opened, the one that ended is still reported.
  auto playing = container_.notifier(playerSessionProvider).playEpisode(*next, std::move(seriesName));
  co_await std::move(playing);
  if (!self) co_return;
  lookup_ = false;
  emit decided(true);
}

}  // namespace kelv
