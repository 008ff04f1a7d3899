#pragma once

#include "core/state/container.h"
#include "core/utils/debouncer.h"
#include "features/player/application/player_session_state.h"
#include "features/player/presentation/number_entry.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kelv {

// Changes the channel: zaps through the live channel list and plays typed numbers.
class PlayerChannelZapper : public QObject {
  Q_OBJECT

 public:
  // Typed digits make one number until they pause for `numberDelay`; a Qt
  // timer waits where `numberTimer` is null.
  PlayerChannelZapper(state::Container& container, std::chrono::milliseconds numberDelay,
                      std::unique_ptr<Debouncer::Timer> numberTimer, QObject* parent = nullptr);

  // +1 next, -1 previous; nothing unless a channel plays. Completes after the
  // channel was chosen.
  QCoro::Task<void> zap(int step);
  void typeDigit(QChar digit);
  [[nodiscard]] const QString& numberText() const noexcept { return numberEntry_.text(); }
  // Follows the session; true when another channel plays now.
  bool followSession(const PlayerSessionState& state);
  // The page's route was popped: a number typed or looked up plays nothing.
  void stop();

 signals:
  void numberChanged();
  // A zap went as far as the list: the page shows where it is.
  void zapped();

 private:
  void onNumberTimer();
  QCoro::Task<void> playNumber(std::int64_t number);

  state::Container& container_;
  // The playing channel as last seen, and the one the last zap asked for
  // while the session has not reached it yet: quick presses step on from it.
  std::string channelId_;
  std::optional<std::string> pendingZap_;
  NumberEntry numberEntry_;
  Debouncer numberTimer_;
  bool stopped_ = false;
};

}  // namespace kelv
