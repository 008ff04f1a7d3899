/*
 * Runs the multi-screen grid. The notifier state holds an immutable session (slots, channels,
 * volumes, audio mode and quality) plus a per-slot runtime map, while `players_` maps each slot
 * index to a live engine with its subscription, open order and retry bookkeeping. Each user action
 * builds new session or runtime values and calls `setState`, then pushes volumes or bitrate caps
 * to the engines and persists the session. Engine state flows back through `onPlayerState`, where
 * a new error schedules a timed reopen with growing delays. Coroutines and timers can outlive the
 * controller, so each checks the shared `alive_` flag after every wait. `initialize` restores a
 * saved session once, before other use.
 */
#include "features/multiscreen/application/multi_screen_controller.h"

#include "core/async/detach.h"
#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "domain/repositories/repository_providers.h"
#include "features/multiscreen/application/multi_screen_providers.h"
#include "features/multiscreen/multiscreen_log.h"
#include "features/player/application/player_providers.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/application/parental_lock_state.h"
#include "features/settings/application/settings_controller.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <typeinfo>

namespace kelv {

namespace {

// Wall-clock time truncated to milliseconds; it stamps the history entries written by
// `recordHistory`.
UtcTime now() {
  return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

// Only the error's type is logged, never its message. For `AppFailure` this is its class name; for
// other standard exceptions it is the implementation-defined `typeid` name; anything else gives
// "unknown".
QString errorTypeName(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const AppFailure& failure) {
    return failure.className();
  } catch (const std::exception& e) {
    return QString::fromLatin1(typeid(e).name());
  } catch (...) {
    return QStringLiteral("unknown");
  }
}

// Opens without the caller waiting; the volume follows once the open is done.
QCoro::Task<void> openThenSetVolume(QPointer<MediaPlayerService> player, MediaRequest request, int index,
                                    std::function<std::optional<double>(MediaPlayerService*)> volumeNow) {
  // `player` is a `QPointer`, so it reads null if the engine is deleted during the open; the
  // volume is skipped then. Errors are logged with the tile index and swallowed, so `detach` never
  // sees them.
  try {
    auto opening = player->open(std::move(request));
    co_await std::move(opening);
    if (!player) co_return;
    // The slot may have been swapped or cleared meanwhile.
    if (const auto volume = volumeNow(player.data())) {
      auto setting = player->setVolume(*volume);
      co_await std::move(setting);
    }
  } catch (...) {
    AppLogger::instance().warning(
        lcMultiscreen(),
        QStringLiteral("tile %1 open failed %2").arg(index).arg(errorTypeName(std::current_exception())));
  }
}

MediaRequest requestFor(const Channel& channel) {
  // Headers are added only for the fields the channel has; "referer" is the HTTP header's own
  // spelling.
  MediaRequest request;
  request.url = QString::fromStdString(channel.streamUrl);
  if (channel.userAgent)
    request.headers.emplace(QStringLiteral("user-agent"), QString::fromStdString(*channel.userAgent));
  if (channel.referrer)
    request.headers.emplace(QStringLiteral("referer"), QString::fromStdString(*channel.referrer));
  request.title = QString::fromStdString(channel.name);
  return request;
}

QCoro::Task<void> saveHistory(std::shared_ptr<LibraryRepository> library, PlaybackEntry entry) {
  // A history write that fails is logged at debug level and never affects playback.
  try {
    auto saving = library->savePlayback(std::move(entry));
    co_await std::move(saving);
  } catch (...) {
    AppLogger::instance().debug(lcMultiscreen(), QStringLiteral("history skipped"));
  }
}

}  // namespace

namespace {

MultiScreenState initialState(state::Ref& ref) {
  // A fresh session starts with no slots filled and takes its audio mode from settings, which
  // `setAudioMode` keeps up to date.
  MultiScreenState initial;
  initial.session = MultiScreenSession::empty(
      multiScreenAudioModeFromName(ref.read(settingsProvider).multiScreenAudioMode));
  return initial;
}

}  // namespace

MultiScreenController::MultiScreenController(state::Ref& ref, MultiScreenTiming timing)
    : Notifier(ref, initialState(ref)), timing_(timing) {}

MultiScreenController::~MultiScreenController() {
  *alive_ = false;
  disposeAll();
}

std::optional<std::int64_t> MultiScreenController::qualityCap(StreamQuality quality,
                                                              int activeStreams) noexcept {
  // Explicit qualities map to fixed caps, and `nullopt` means no cap. Automatic scales with load:
  // 1 or 2 streams are uncapped, 3 or 4 get the medium cap, and 5 or more get the low cap; for
  // example, 4 active streams give `kMediumCap`.
  switch (quality) {
    case StreamQuality::low:
      return kLowCap;
    case StreamQuality::medium:
      return kMediumCap;
    case StreamQuality::high:
      return std::nullopt;
    case StreamQuality::automatic:
      break;
  }
  if (activeStreams >= 5) return kLowCap;
  if (activeStreams >= 3) return kMediumCap;
  return std::nullopt;
}

bool MultiScreenController::validIndex(int index) const noexcept {
  return index >= 0 && index < state().session.slotCount();
}

std::string MultiScreenController::profileId() const { return ref().read(activeProfileIdProvider); }

// A linear search by engine pointer. Indices change on swap, so coroutines keep the engine and
// look its current index up after each wait.
std::optional<int> MultiScreenController::indexOf(const MediaPlayerService* player) const {
  for (const auto& [index, entry] : players_) {
    if (entry.player.get() == player) return index;
  }
  return std::nullopt;
}

MediaPlayerService* MultiScreenController::playerAt(int index) const {
  const auto it = players_.find(index);
  return it == players_.end() ? nullptr : it->second.player.get();
}

QCoro::Task<void> MultiScreenController::initialize() {
  // Returns at once once a session has been restored, so repeated calls neither reload nor reopen
  // engines.
  if (state().restored) co_return;
  const auto alive = alive_;
  std::optional<MultiScreenSession> loaded;
  const std::string profile = profileId();
  // A saved session is loaded only when remembering layouts is on and a profile is active;
  // otherwise `loaded` stays empty and the state is just marked restored.
  if (ref().read(settingsProvider).rememberMultiScreenLayout && !profile.empty()) {
    auto loading = ref().read(multiScreenRepositoryProvider)->load(profile);
    loaded = co_await std::move(loading);
    if (!*alive) co_return;
  }
  // A second call may have finished while this one waited.
  if (state().restored) co_return;
  if (!loaded) {
    setState(state().copyWith({.restored = true}));
    co_return;
  }
  std::vector<std::string> ids;
  for (const auto& slot : loaded->slotList()) {
    if (slot.channelId) ids.push_back(*slot.channelId);
  }
  std::map<std::string, Channel> channels;
  if (!ids.empty()) {
    auto fetching = ref().read(channelRepositoryProvider)->getChannelsByIds(std::move(ids));
    auto found = co_await std::move(fetching);
    // The second check on `restored` covers another call that finished while the channels were
    // being fetched.
    if (!*alive || state().restored) co_return;
    // A channel the parental locks hide now stays out: its slot comes back empty.
    const ParentalLock lock = readParentalLock(ref().container());
    for (auto& channel : lock.filter(std::move(found))) channels.emplace(channel.id, std::move(channel));
  }
  MultiScreenSession session = *loaded;
  // A slot whose channel was not found or is locked is cleared and muted, so it comes back empty
  // and silent.
  for (const auto& slot : loaded->slotList()) {
    if (slot.channelId && !channels.contains(*slot.channelId)) {
      session = session.updateSlot(slot.index, [](const MultiScreenSlot& s) {
        return s.copyWith({.clearChannel = true, .muted = true});
      });
    }
  }
  setState(state().copyWith({.session = session, .channels = channels, .restored = true}));
  for (const auto& slot : session.slotList()) {
    // `at` cannot throw here: every slot still holding a channel id had that id found in
    // `channels` above.
    if (slot.channelId) openPlayer(slot.index, channels.at(*slot.channelId));
  }
  // Caps are applied after all engines exist, since the cap depends on the number of active
  // streams.
  applyQuality();
}

void MultiScreenController::setLayout(int count) {
  // The count is clamped to the session's limits. Example: shrinking from 9 to 4 slots disposes
  // the engines and drops the runtime entries at indices 4 to 8.
  const int n = std::clamp(count, MultiScreenSession::kMinSlots, MultiScreenSession::kMaxSlots);
  std::vector<int> dropped;
  for (const auto& [index, _] : players_) {
    if (index >= n) dropped.push_back(index);
  }
  for (int index : dropped) disposePlayer(index);
  std::map<int, SlotRuntime> runtime;
  for (const auto& [index, entry] : state().runtime) {
    if (index < n) runtime.emplace(index, entry);
  }
  // The maximized slot and any pending move are cleared, since either may point past the new slot
  // count.
  setState(state().copyWith({.session = state().session.resized(n),
                             .runtime = std::move(runtime),
                             .clearMaximized = true,
                             .clearMoveSource = true}));
  applyQuality();
  persist();
}

QCoro::Task<void> MultiScreenController::assignChannel(int index, Channel channel) {
  if (!validIndex(index)) co_return;
  // Any engine already in the slot is disposed before the new one opens, so a slot never holds two
  // engines.
  disposePlayer(index);
  const std::string id = channel.id;
  auto session = state().session.updateSlot(
      index, [&id](const MultiScreenSlot& s) { return s.copyWith({.channelId = id}); });
  auto channels = state().channels;
  // The channel is cached by id so that `retry` and `reopen` can rebuild its request later.
  channels.insert_or_assign(id, channel);
  auto runtime = state().runtime;
  // The slot shows loading before the new engine reports its first state.
  runtime[index] = SlotRuntime{PlaybackStatus::loading, false, std::nullopt};
  setState(state().copyWith({.session = session.copyWith({.selectedIndex = index}),
                             .runtime = std::move(runtime),
                             .channels = std::move(channels)}));
  openPlayer(index, channel);
  // A newly filled slot can change the active stream count, and with it the automatic cap.
  applyQuality();
  persist();
  co_return;
}

QCoro::Task<void> MultiScreenController::retry(int index) {
  const Channel* known = state().channelAt(index);
  if (!known) co_return;
  // The channel is copied because `setState` below replaces the state that `known` points into.
  const Channel channel = *known;
  disposePlayer(index);
  auto runtime = state().runtime;
  runtime[index] = SlotRuntime{PlaybackStatus::loading, false, std::nullopt};
  setState(state().copyWith({.runtime = std::move(runtime)}));
  openPlayer(index, channel);
  co_return;
}

void MultiScreenController::clearSlot(int index) {
  if (!validIndex(index)) return;
  disposePlayer(index);
  auto runtime = state().runtime;
  // Removing the runtime entry clears any error or retry display for the slot; the maximized view
  // closes only if this slot was the maximized one.
  runtime.erase(index);
  auto session = state().session.updateSlot(
      index, [](const MultiScreenSlot& s) { return s.copyWith({.clearChannel = true, .muted = true}); });
  setState(state().copyWith({.session = std::move(session),
                             .runtime = std::move(runtime),
                             .clearMaximized = state().maximizedIndex == index}));
  persist();
}

void MultiScreenController::swap(int a, int b) {
  if (a == b || !validIndex(a) || !validIndex(b)) return;
  // Node handles move entries without copying. If only one side exists, it just moves across; for
  // example, {a: P} becomes {b: P}.
  auto exchange = [](auto& map, int x, int y) {
    auto ix = map.extract(x);
    auto iy = map.extract(y);
    if (ix) {
      ix.key() = y;
      map.insert(std::move(ix));
    }
    if (iy) {
      iy.key() = x;
      map.insert(std::move(iy));
    }
  };
  exchange(players_, a, b);
  // Each moved engine now reports under its new index.
  subscribe(a);
  subscribe(b);
  auto runtime = state().runtime;
  exchange(runtime, a, b);
  setState(state().copyWith(
      {.session = state().session.swapped(a, b), .runtime = std::move(runtime), .clearMoveSource = true}));
  // Volumes are stored per slot, so engines that moved must take their new slot's volume.
  applyVolumes();
  persist();
}

void MultiScreenController::select(int index) {
  if (!validIndex(index)) return;
  // With a move pending, selecting a slot completes it as a swap. The extra clear covers the cases
  // where `swap` returns early, such as selecting the source itself.
  if (const auto source = state().moveSource) {
    swap(*source, index);
    setState(state().copyWith({.clearMoveSource = true}));
  }
  setState(state().copyWith({.session = state().session.copyWith({.selectedIndex = index})}));
}

void MultiScreenController::beginMove(int index) {
  if (!validIndex(index)) return;
  setState(state().copyWith({.moveSource = index}));
}

void MultiScreenController::cancelMove() { setState(state().copyWith({.clearMoveSource = true})); }

void MultiScreenController::toggleMaximize(int index) {
  // Toggling the maximized slot restores the grid; any other valid index becomes maximized and
  // selected.
  if (state().maximizedIndex == index) {
    setState(state().copyWith({.clearMaximized = true}));
  } else if (validIndex(index)) {
    setState(state().copyWith(
        {.session = state().session.copyWith({.selectedIndex = index}), .maximizedIndex = index}));
  }
}

void MultiScreenController::toggleMute(int index) {
  if (!validIndex(index)) return;
  setMuted(index, !state().session.slot(index).muted);
}

void MultiScreenController::setMuted(int index, bool muted) {
  if (!validIndex(index)) return;
  // Each audio change follows the same order: publish the session, push effective volumes to the
  // engines, then persist.
  publishSession(state().session.withMuted(index, muted));
  applyVolumes();
  persist();
}

void MultiScreenController::setVolume(int index, double volume) {
  if (!validIndex(index)) return;
  // The volume is kept within 0 to 1; for example, 1.4 is stored as 1.0.
  const double clamped = std::clamp(volume, 0.0, 1.0);
  publishSession(state().session.updateSlot(
      index, [clamped](const MultiScreenSlot& s) { return s.copyWith({.volume = clamped}); }));
  applyVolumes();
  persist();
}

void MultiScreenController::setMasterVolume(double volume) {
  publishSession(state().session.copyWith({.masterVolume = std::clamp(volume, 0.0, 1.0)}));
  applyVolumes();
  persist();
}

void MultiScreenController::muteAll() {
  auto slotList = state().session.slotList();
  for (auto& slot : slotList) slot.muted = true;
  publishSession(state().session.copyWith({.slotList = std::move(slotList)}));
  applyVolumes();
  persist();
}

void MultiScreenController::setAudioMode(MultiScreenAudioMode mode) {
  publishSession(state().session.withAudioMode(mode));
  const std::string name(enumName(mode));
  // The mode is also written to app settings, so `initialState` starts the next session with it.
  ref().container().notifier(settingsProvider).update([&name](const AppSettings& settings) {
    return settings.copyWith({.multiScreenAudioMode = name});
  });
  applyVolumes();
  persist();
}

void MultiScreenController::setQuality(StreamQuality quality) {
  publishSession(state().session.copyWith({.quality = quality}));
  applyQuality();
  persist();
}

QCoro::Task<void> MultiScreenController::pauseAll() {
  const auto alive = alive_;
  // Engines are paused in the order they were opened. They are held as `QPointer`s so an engine
  // disposed during an earlier await is noticed.
  std::vector<std::pair<std::uint64_t, QPointer<MediaPlayerService>>> order;
  for (const auto& [_, entry] : players_) order.emplace_back(entry.order, entry.player.get());
  std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& [_, player] : order) {
    // Skips engines disposed while an earlier one was being paused.
    if (!*alive || !player) co_return;
    const auto index = indexOf(player.data());
    if (!index) continue;
    // The flag is set before the awaits, so `applyVolumes` and `volumeAfterOpen` leave this engine
    // silent while it is being paused.
    players_.at(*index).lifecyclePaused = true;
    try {
      // The engine is silenced before it pauses, so no sound is heard if the pause lags.
      auto silencing = player->setVolume(0.0);
      co_await std::move(silencing);
      if (!*alive || !player) continue;
      auto pausing = player->pause();
      co_await std::move(pausing);
    } catch (...) {
      AppLogger::instance().warning(lcMultiscreen(), QStringLiteral("tile %1 pause failed").arg(*index),
                                    std::current_exception());
    }
  }
}

QCoro::Task<void> MultiScreenController::resumeAll() {
  const auto alive = alive_;
  std::vector<std::pair<std::uint64_t, QPointer<MediaPlayerService>>> order;
  // Only engines this lifecycle pause stopped are resumed; ones paused otherwise stay as they are.
  for (const auto& [_, entry] : players_) {
    if (entry.lifecyclePaused) order.emplace_back(entry.order, entry.player.get());
  }
  std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& [_, player] : order) {
    if (!*alive) co_return;
    if (!player) continue;
    const auto index = indexOf(player.data());
    // The flag is checked again because an earlier resume's wait may have let another call resume
    // this engine already.
    if (!index || !players_.at(*index).lifecyclePaused) continue;
    players_.at(*index).lifecyclePaused = false;
    try {
      auto playing = player->play();
      co_await std::move(playing);
      if (!*alive || !player) continue;
      // Read after the wait: the slot's volume may have changed meanwhile.
      const auto now = indexOf(player.data());
      if (!now) continue;
      // Pausing set the volume to zero, so the slot's current effective volume is restored after
      // play.
      auto volume = player->setVolume(state().session.effectiveVolume(*now));
      co_await std::move(volume);
    } catch (...) {
      AppLogger::instance().warning(lcMultiscreen(), QStringLiteral("tile %1 resume failed").arg(*index),
                                    std::current_exception());
    }
  }
}

QCoro::Task<void> MultiScreenController::forgetSession() {
  const std::string profile = profileId();
  // Only the stored copy is cleared; the running session and its engines are untouched.
  if (profile.empty()) co_return;
  auto clearing = ref().read(multiScreenRepositoryProvider)->clear(profile);
  co_await std::move(clearing);
}

void MultiScreenController::disposeAll() {
  std::vector<int> indices;
  // Indices are collected first because `disposePlayer` extracts entries from the map being
  // iterated.
  for (const auto& [index, _] : players_) indices.push_back(index);
  for (int index : indices) disposePlayer(index);
}

QCoro::Task<void> MultiScreenController::disposeEngines() {
  // Taking the whole map empties `players_` at once, so nothing else can reach these engines. The
  // disposals are awaited one at a time, and the engines are destroyed with the local map when the
  // coroutine ends.
  std::map<int, SlotPlayer> players = std::exchange(players_, {});
  for (auto& [_, entry] : players) {
    entry.subscription.reset();
    co_await entry.player->dispose();
  }
}

void MultiScreenController::openPlayer(int index, const Channel& channel) {
  SlotPlayer entry;
  // The factory builds each engine from the current settings, and `order` records open order for
  // `pauseAll` and `resumeAll`.
  entry.player = ref().read(mediaPlayerFactoryProvider)(ref().read(settingsProvider));
  entry.order = nextOrder_++;
  MediaPlayerService* player = entry.player.get();
  players_.insert_or_assign(index, std::move(entry));
  // The entry must be in `players_` before `subscribe`, which looks it up by index.
  subscribe(index);

  MediaRequest request = requestFor(channel);

  detach(openThenSetVolume(player, std::move(request), index, volumeAfterOpen()), lcMultiscreen());
  // A muted slot starts silent rather than at the engine's default volume.
  if (playerAt(index) == player) {
    detach(player->setVolume(state().session.effectiveVolume(index)), lcMultiscreen());
  }
  recordHistory(channel);
}

void MultiScreenController::subscribe(int index) {
  // Any old subscription is dropped first, so an engine never reports under two indices.
  auto it = players_.find(index);
  if (it == players_.end()) return;
  it->second.subscription.reset();
  it->second.subscription = it->second.player->states().listen(
      [this, index](const PlayerState& next) { onPlayerState(index, next); });
}

void MultiScreenController::onPlayerState(int index, const PlayerState& next) {
  const auto found = players_.find(index);
  // States from an engine that has been disposed or moved out of this index are ignored.
  if (found == players_.end()) return;
  SlotPlayer& entry = found->second;
  const SlotRuntime previous = state().runtimeAt(index);
  // The runtime is rebuilt from the engine's state. It carries the retry count from the entry and
  // the retrying flag from the previous runtime.
  SlotRuntime runtime{next.status, next.isBuffering, std::nullopt, entry.retryAttempt, previous.retrying};
  if (next.status == PlaybackStatus::playing && entry.retryAttempt > 0) {
    // A reopen reports playing once the stream is handed over; only a
    // position moving past the first one seen shows it plays again.
    if (!entry.progressBaseline) {
      // Example: after a reopen, playing at 0 s sets no baseline; 2 s sets the baseline; 3 s
      // clears the retry count and ends retrying.
      if (next.position > Duration(0)) entry.progressBaseline = next.position;
    } else if (next.position > *entry.progressBaseline) {
      entry.retryAttempt = 0;
      runtime.retryAttempt = 0;
      runtime.retrying = false;
    }
  }
  // Only the change into error counts, so repeated error states do not schedule extra retries.
  const bool newError = next.status == PlaybackStatus::error && previous.status != PlaybackStatus::error;
  if (next.status == PlaybackStatus::error) {
    // The engine's message is sanitized before it reaches the state; a missing message shows as
    // "error".
    runtime.error = next.errorMessage ? AppLogger::sanitize(*next.errorMessage) : QStringLiteral("error");
    if (newError) {
      AppLogger::instance().warning(lcMultiscreen(),
                                    QStringLiteral("tile %1 stream error (others keep playing)").arg(index));
    }
  }
  // The error and its retry in one state: the tile never flashes as failed.
  if (newError) scheduleRetry(entry, index, runtime);
  auto all = state().runtime;
  all[index] = std::move(runtime);
  setState(state().copyWith({.runtime = std::move(all)}));
}

void MultiScreenController::scheduleRetry(SlotPlayer& entry, int index, SlotRuntime& runtime) {
  // After `kMaxRetries` attempts, the slot stays in error with retrying off.
  if (entry.retryAttempt >= kMaxRetries) {
    runtime.retrying = false;
    return;
  }
  // The delay doubles with each attempt: with a first delay d, the waits are d, 2d, 4d and so on.
  const auto delay = timing_.firstRetryDelay * (1 << entry.retryAttempt);
  ++entry.retryAttempt;
  runtime.retrying = true;
  runtime.retryAttempt = entry.retryAttempt;
  AppLogger::instance().info(lcMultiscreen(), QStringLiteral("tile %1 reopens in %2ms (attempt %3)")
                                                  .arg(index)
                                                  .arg(delay.count())
                                                  .arg(entry.retryAttempt));
  MediaPlayerService* player = entry.player.get();
  // Each scheduled retry gets a new token, so only the latest timer can reopen.
  const std::uint64_t token = ++entry.retryToken;
  // The engine is the timer's context, but it is deleted later than it is
  // disposed: the controller's own life is checked too.
  QTimer::singleShot(delay, player, [this, alive = alive_, player, token] {
    if (*alive) reopen(player, token);
  });
}

void MultiScreenController::reopen(MediaPlayerService* player, std::uint64_t token) {
  // The index is looked up afresh because a swap may have moved the engine while the timer waited.
  const auto index = indexOf(player);
  if (!index) return;
  SlotPlayer& entry = players_.at(*index);
  const Channel* channel = state().channelAt(*index);
  // The reopen is skipped if a newer retry superseded this one, the slot has no channel, or the
  // engine is no longer in error.
  if (entry.retryToken != token || !channel || player->currentState().status != PlaybackStatus::error) return;
  // The baseline is reset so that `onPlayerState` measures progress from the new open.
  entry.progressBaseline.reset();
  detach(openThenSetVolume(player, requestFor(*channel), *index, volumeAfterOpen()), lcMultiscreen());
}

std::function<std::optional<double>(MediaPlayerService*)> MultiScreenController::volumeAfterOpen() {
  // The closure runs only after the open finishes. It returns no volume if the controller is gone,
  // the engine left every slot, or the engine is lifecycle-paused, which keeps a paused engine
  // silent.
  return [this, alive = alive_](MediaPlayerService* opened) {
    std::optional<double> volume;
    if (!*alive) return volume;
    const auto at = indexOf(opened);
    if (at && !players_.at(*at).lifecyclePaused) volume = state().session.effectiveVolume(*at);
    return volume;
  };
}

void MultiScreenController::recordHistory(const Channel& channel) {
  const std::string profile = profileId();
  if (profile.empty()) return;
  std::shared_ptr<LibraryRepository> library;
  // If the library provider cannot be read, history is skipped and opening the stream goes on.
  try {
    library = ref().read(libraryRepositoryProvider);
  } catch (...) {
    AppLogger::instance().debug(lcMultiscreen(), QStringLiteral("history skipped"));
    return;
  }
  detach(saveHistory(std::move(library), PlaybackEntry{profile, ContentRef{ContentType::channel, channel.id},
                                                       now(), 0, 0, false}),
         lcMultiscreen());
}

void MultiScreenController::disposePlayer(int index) {
  // Extracting first removes the index from `players_`, so any state arriving during disposal
  // finds no entry.
  auto node = players_.extract(index);
  if (!node) return;
  SlotPlayer& entry = node.mapped();
  // The subscription is dropped before dispose, so the engine's shutdown states never reach the
  // runtime.
  entry.subscription.reset();
  detach(entry.player->dispose(), lcMultiscreen());
  // Deleted from the event loop: a view or a pending call may still hold it.
  entry.player.release()->deleteLater();
}

void MultiScreenController::applyVolumes() {
  for (const auto& [index, entry] : players_) {
    // Lifecycle-paused engines keep the zero volume `pauseAll` gave them.
    if (entry.lifecyclePaused) continue;
    detach(entry.player->setVolume(state().session.effectiveVolume(index)), lcMultiscreen());
  }
}

void MultiScreenController::applyQuality() {
  // Every engine gets the same cap, based on the current number of active streams.
  const auto cap = qualityCap(state().session.quality(), state().session.activeStreamCount());
  for (const auto& [_, entry] : players_) detach(entry.player->setPreferredMaxBitrate(cap), lcMultiscreen());
}

void MultiScreenController::persist() {
  const std::string profile = profileId();
  // The session is saved only when layouts are remembered and a profile is active; a failed save
  // is only logged.
  if (!ref().read(settingsProvider).rememberMultiScreenLayout || profile.empty()) return;
  detach(ref().read(multiScreenRepositoryProvider)->save(profile, state().session), lcMultiscreen(),
         QStringLiteral("session save failed"));
}

void MultiScreenController::publishSession(MultiScreenSession session) {
  setState(state().copyWith({.session = std::move(session)}));
}

const state::NotifierProvider<MultiScreenController> multiScreenControllerProvider{
    "multiScreenControllerProvider",
    [](state::Ref& ref) { return std::make_unique<MultiScreenController>(ref); }, true};

}  // namespace kelv
