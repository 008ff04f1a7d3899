/*
 * Switches the playing channel in two ways. zap steps through the live channel list, and typed
 * digits gather until the debounce timer fires, when the number is looked up and played if the
 * parental lock allows it. pendingZap_ keeps the last zap target until followSession sees the
 * session reach it, so quick presses keep stepping on.
 */
#include "features/player/presentation/player_channel_zapper.h"

#include "core/async/detach.h"
#include "domain/repositories/repository_providers.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "features/player/application/player_providers.h"
#include "features/player/application/player_session_controller.h"
#include "features/player/player_log.h"
#include "features/player/presentation/zap_order.h"
#include "features/profiles/application/parental_lock_state.h"

#include <QPointer>

namespace kelv {

PlayerChannelZapper::PlayerChannelZapper(state::Container& container, std::chrono::milliseconds numberDelay,
                                         std::unique_ptr<Debouncer::Timer> numberTimer, QObject* parent)
    : QObject(parent), container_(container), numberTimer_(numberDelay, std::move(numberTimer)) {}

QCoro::Task<void> PlayerChannelZapper::zap(int step) {
  // Checked before the list is awaited, so nothing is fetched while no channel plays.
  if (!container_.read(playerSessionProvider).playingChannel()) co_return;
  // The coroutine may resume after this object is gone; the QPointer tells.
  QPointer<PlayerChannelZapper> self(this);
  PlayerSessionController* session = &container_.notifier(playerSessionProvider);
  const std::vector<Channel> list = co_await container_.future(liveChannelsProvider);
  if (!self || list.empty()) co_return;
  const NowPlayingChannel* playing = container_.read(playerSessionProvider).playingChannel();
  // The session may have stopped during the wait, so the playing channel is read again.
  if (!playing) co_return;
  // Read after the wait: presses quicker than the session starts a channel
  // step on from the one the previous press asked for.
  const std::string from = pendingZap_.value_or(playing->channel.id);
  if (const auto target = zapTarget(list, from, step)) {
    pendingZap_ = list[*target].id;
    detach(session->playChannel(list[*target]), lcPlayer());
  }
  // Emitted whenever the list was non-empty, even when zapTarget found no target.
  emit zapped();
}

void PlayerChannelZapper::typeDigit(QChar digit) {
  numberEntry_.append(digit);
  // Each digit restarts the wait, so only a pause of numberDelay ends the number.
  numberTimer_.run([this] { onNumberTimer(); });
  emit numberChanged();
}

void PlayerChannelZapper::onNumberTimer() {
  const auto number = numberEntry_.take();
  emit numberChanged();
  if (number) detach(playNumber(*number), lcPlayer());
}

QCoro::Task<void> PlayerChannelZapper::playNumber(std::int64_t number) {
  QPointer<PlayerChannelZapper> self(this);
  const auto repository = container_.read(channelRepositoryProvider);
  const std::optional<Channel> channel = co_await repository->getByNumber(number);
  // A lookup that finishes after stop plays nothing.
  if (!self || stopped_ || !channel) co_return;
  const ParentalLock lock = readParentalLock(container_);
  if (lock.hides(*channel)) co_return;
  // A typed channel drops the pending zap, so the next zap steps from the session's channel.
  pendingZap_.reset();
  detach(container_.notifier(playerSessionProvider).playChannel(*channel), lcPlayer());
}

bool PlayerChannelZapper::followSession(const PlayerSessionState& state) {
  const NowPlayingChannel* playing = state.playingChannel();
  if (!playing || playing->channel.id == channelId_) return false;
  channelId_ = playing->channel.id;
  // The pending zap is done once the session plays it.
  if (pendingZap_ == channelId_) pendingZap_.reset();
  return true;
}

void PlayerChannelZapper::stop() {
  stopped_ = true;
  numberTimer_.dispose();
}

}  // namespace kelv
