#pragma once

#include "core/state/container.h"
#include "domain/entities/vod.h"
#include "features/player/application/player_session_state.h"

#include <QCoroTask>
#include <QObject>

#include <optional>
#include <string>

namespace kelv {

// Plays the next episode once one ends, when the setting asks for it.
class PlayerEpisodeAutoplay : public QObject {
  Q_OBJECT

 public:
  explicit PlayerEpisodeAutoplay(state::Container& container, QObject* parent = nullptr);

  // Follows the session: an ended episode has its next one looked up.
  void followSession(const PlayerSessionState& state);
  // The page's route was popped: a next episode found opens no more.
  void stop() noexcept { stopped_ = true; }

 signals:
  // An ended episode was dealt with: the next one was opened, or the ended
  // state stays (the setting is off, or there is no next episode).
  void decided(bool playsNext);

 private:
  QCoro::Task<void> playNext(Episode episode, std::optional<std::string> seriesName);

  state::Container& container_;
  // The next episode is being looked up or opened; the episode found to have
  // no next one, so that its ended state repeated is not looked up again.
  bool lookup_ = false;
  std::string episodeWithoutNext_;
  bool stopped_ = false;
};

}  // namespace kelv
