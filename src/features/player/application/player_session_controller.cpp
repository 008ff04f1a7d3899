/*
 * Runs one playback session as a state notifier. Play calls pass a parental-lock gate, save the
 * old position, reset the state and open the stream on an engine made lazily for each backend.
 * Engine reports then feed the session state, and an error schedules a reopen with doubling
 * delays. A repeating autosave and the end of content store positions in the playback library
 * under the active profile. The state subscription is reset before any engine is disposed.
 */
#include "features/player/application/player_session_controller.h"

#include "core/async/detach.h"
#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "domain/repositories/repository_providers.h"
#include "features/player/application/player_providers.h"
#include "features/player/application/video_display_controller.h"
#include "features/player/player_log.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/application/parental_lock_state.h"
#include "features/settings/application/settings_controller.h"

// GCC 12 destroys temporaries built inside a co_await expression twice, so
// every call with non-trivial arguments makes its task first.
namespace kelv {

namespace {

// Truncates toward zero: 1.9 s gives 1.
std::int64_t wholeSeconds(Duration d) { return std::chrono::duration_cast<std::chrono::seconds>(d).count(); }

UtcTime now() {
  return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

}  // namespace

PlayerSessionController::PlayerSessionController(state::Ref& ref, Timing timing)
    : Notifier(ref, PlayerSessionState{}), timing_(timing) {
  autosave_.setInterval(timing_.autosaveInterval);
  // Each tick saves the position without waiting for it.
  QObject::connect(&autosave_, &QTimer::timeout, [this] { detach(persistPosition(), lcPlayer()); });
  // Single-shot: each new error arms it once, with its own backed-off delay.
  retry_.setSingleShot(true);
  QObject::connect(&retry_, &QTimer::timeout, [this] { onRetryTimer(); });
}

PlayerSessionController::~PlayerSessionController() {
  // The subscription is dropped first, so the engine being disposed cannot call onPlayerState on a
  // controller that is being destroyed.
  engineStates_.reset();
  autosave_.stop();
  retry_.stop();
  if (engine_) detach(engine_->dispose(), lcPlayer());
}

std::string PlayerSessionController::activeProfileId() const { return ref().read(activeProfileIdProvider); }

MediaPlayerService& PlayerSessionController::service() {
  const AppSettings& settings = ref().read(settingsProvider);
  // Both backends lead to the same engine on this platform.
  const PlayerBackend backend =
      settings.playerBackend == PlayerBackend::platformNative ? PlayerBackend::mpv : settings.playerBackend;
  // The engine is reused while the chosen backend stays the same; a change disposes the old engine
  // and makes a new one from the current settings.
  if (engine_ && backend_ == backend) return *engine_;
  engineStates_.reset();
  if (engine_) detach(engine_->dispose(), lcPlayer());
  engine_ = ref().read(mediaPlayerFactoryProvider)(settings);
  backend_ = backend;
  // Each engine report goes to onPlayerState until engineStates_ is reset.
  engineStates_ = engine_->states().listen([this](const PlayerState& next) { onPlayerState(next); });
  return *engine_;
}

QCoro::Task<void> PlayerSessionController::playChannel(Channel channel) {
  auto task = start(NowPlayingChannel{std::move(channel)}, true);
  co_await std::move(task);
}

QCoro::Task<void> PlayerSessionController::playReplay(Channel replay) {
  auto task = start(NowPlayingChannel{std::move(replay), true}, true);
  co_await std::move(task);
}

QCoro::Task<void> PlayerSessionController::playMovie(VodItem movie, bool resume) {
  auto task = start(NowPlayingMovie{std::move(movie)}, resume);
  co_await std::move(task);
}

QCoro::Task<void> PlayerSessionController::playEpisode(Episode episode,
                                                       std::optional<std::string> seriesName) {
  auto task = start(NowPlayingEpisode{std::move(episode), std::move(seriesName)}, true);
  co_await std::move(task);
}

// Resolves true when the content must not play. The lock is read again after each await so that
// its current state decides. Both the passed entity and the stored copy are checked, and either
// one being hidden refuses the content.
QCoro::Task<bool> PlayerSessionController::refusedByLock(NowPlaying content) {
  if (!readParentalLock(ref().container()).engaged()) co_return false;
  const auto channels = ref().read(channelRepositoryProvider);
  const auto vod = ref().read(vodRepositoryProvider);
  bool hidden = false;
  try {
    if (const auto* c = std::get_if<NowPlayingChannel>(&content.kind())) {
      auto lookup = channels->getChannelsByIds({c->channel.id});
      const auto stored = co_await std::move(lookup);
      const ParentalLock lock = readParentalLock(ref().container());
      // An id missing from storage still leaves the passed channel to decide.
      hidden = lock.hides(c->channel) || (!stored.empty() && lock.hides(stored.front()));
    } else if (const auto* m = std::get_if<NowPlayingMovie>(&content.kind())) {
      auto lookup = vod->getMovie(m->movie.id);
      const auto stored = co_await std::move(lookup);
      const ParentalLock lock = readParentalLock(ref().container());
      hidden = lock.hides(m->movie) || (stored && lock.hides(*stored));
    } else if (const auto* e = std::get_if<NowPlayingEpisode>(&content.kind())) {
      auto lookup = vod->getEpisode(e->episode.id);
      const auto stored = co_await std::move(lookup);
      // Falls back to the episode's own series id when storage has no copy of the episode.
      auto series = vod->getSeriesById(stored ? stored->seriesId : e->episode.seriesId);
      const auto found = co_await std::move(series);
      // The episode is judged by its series, found or not; hidesEpisodeOf decides what a missing
      // series means.
      hidden = readParentalLock(ref().container()).hidesEpisodeOf(found);
    }
  } catch (...) {
    // Unknown is not allowed while the lock is closed.
    AppLogger::instance().warning(lcPlayer(), QStringLiteral("lock check failed"), std::current_exception());
    co_return true;
  }
  co_return hidden;
}

// The order matters: the lock gate, stopping autosave, the start hook, saving the old position,
// then resetting the state and opening. History and autosave follow only after open returns, so an
// open that throws records nothing.
QCoro::Task<void> PlayerSessionController::start(NowPlaying content, bool resume) {
  auto gate = refusedByLock(content);
  const bool refused = co_await std::move(gate);
  if (refused) {
    AppLogger::instance().warning(lcPlayer(), QStringLiteral("refused an item the parental lock hides"));
    co_return;
  }
  // The old content's autosave must never run once the new content is on
  // its way: it would store the old position under the new content's id.
  autosave_.stop();
  co_await beforeContentStart();
  // Runs while the state still holds the old content, so the old position is stored under the old
  // id.
  co_await persistPosition();
  if (state().nowPlaying) ref().container().notifier(videoDisplayProvider).resetForNewMedia();
  // The old position belongs to the old content.
  setState(state().copyWith(
      {.nowPlaying = content,
       .playerState = state().playerState.copyWith({.position = Duration(0), .duration = Duration(0)}),
       .recoveryPhase = RecoveryPhase::none,
       .retryAttempt = 0,
       .streamStarted = false}));
  // A fresh open needs its own baseline for judging recovery.
  progressBaseline_.reset();
  auto opening = openInternal(content, resume);
  co_await std::move(opening);
  detach(recordHistory(content), lcPlayer(), QStringLiteral("history record failed"));
  startPositionAutosave();
}

QCoro::Task<void> PlayerSessionController::beforeContentStart() {
  if (ref().read(playerOnScreenProvider)) co_return;
  const auto hook = ref().read(contentStartHookProvider);
  if (!hook) co_return;
  // Any failure of the hook is logged by its kind and swallowed, so playback starts regardless.
  try {
    co_await (*hook)();
  } catch (const AppFailure& failure) {
    AppLogger::instance().warning(lcPlayer(), QStringLiteral("content start hook ") + failure.className());
  } catch (const std::exception&) {
    AppLogger::instance().warning(lcPlayer(), QStringLiteral("content start hook Exception"));
  } catch (...) {
    AppLogger::instance().warning(lcPlayer(), QStringLiteral("content start hook unknown"));
  }
}

QCoro::Task<void> PlayerSessionController::openInternal(NowPlaying content, bool resume) {
  std::optional<Duration> startAt;
  const std::string profileId = activeProfileId();
  // Channels do not resume. A movie or episode resumes only with an active profile, from an
  // unfinished entry past kResumeAfterSeconds.
  if (resume && !content.isChannel() && !profileId.empty()) {
    auto library = ref().read(libraryRepositoryProvider);
    auto lookup = library->getEntry(profileId, content.contentRef());
    const auto entry = co_await std::move(lookup);
    if (entry && !entry->finished && entry->positionSeconds > kResumeAfterSeconds) {
      startAt = std::chrono::seconds(entry->positionSeconds);
    }
  }
  MediaPlayerService& engine = service();
  auto opening =
      engine.open(MediaRequest{QString::fromStdString(content.streamUrl()), content.headers(), startAt,
                               QString::fromStdString(content.title()), content.isOnDemand()});
  co_await std::move(opening);
}

QCoro::Task<void> PlayerSessionController::recordHistory(NowPlaying content) {
  const std::string profileId = activeProfileId();
  if (profileId.empty()) co_return;
  auto library = ref().read(libraryRepositoryProvider);
  // Starts from zeros; a stored entry's position, duration and finished flag replace them, so only
  // the timestamp moves.
  PlaybackEntry entry{profileId, content.contentRef(), now(), 0, 0, false};
  // Keep a stored resume position: only the watched time moves.
  auto lookup = library->getEntry(profileId, entry.ref);
  if (auto stored = co_await std::move(lookup)) {
    entry.positionSeconds = stored->positionSeconds;
    entry.durationSeconds = stored->durationSeconds;
    entry.finished = stored->finished;
  }
  auto saving = library->savePlayback(std::move(entry));
  co_await std::move(saving);
}

void PlayerSessionController::startPositionAutosave() {
  autosave_.stop();
  autosave_.start();
}

// Channels store position and duration 0. Other content is skipped below kResumeAfterSeconds
// unless marked finished. Finished means marked or at least 97% watched: 5,850 s of 6,000 s is
// 0.975, so the entry is saved as finished with position 0.
QCoro::Task<void> PlayerSessionController::persistPosition(bool markFinished) {
  const std::optional<NowPlaying> content = state().nowPlaying;
  const std::string profileId = activeProfileId();
  if (!content || profileId.empty()) co_return;
  const bool channel = content->isChannel();
  const std::int64_t position = channel ? 0 : wholeSeconds(state().playerState.position);
  const std::int64_t duration = channel ? 0 : wholeSeconds(state().playerState.duration);
  if (!channel && position < kResumeAfterSeconds && !markFinished) co_return;
  const bool finished =
      markFinished || (duration > 0 && static_cast<double>(position) / static_cast<double>(duration) >= 0.97);
  auto library = ref().read(libraryRepositoryProvider);
  auto saving = library->savePlayback(
      PlaybackEntry{profileId, content->contentRef(), now(), finished ? 0 : position, duration, finished});
  co_await std::move(saving);
}

void PlayerSessionController::onPlayerState(const PlayerState& next) {
  const PlaybackStatus previous = state().playerState.status;
  // One new state per report: the page must never see an error without the
  // retry that follows it.
  PlayerSessionState updated = state().copyWith({.playerState = next});
  if (next.status == PlaybackStatus::playing && next.position > Duration(0)) updated.streamStarted = true;
  // Only the switch into error schedules a retry; repeated error reports leave the attempt count
  // alone.
  if (next.status == PlaybackStatus::error && previous != PlaybackStatus::error) {
    updated = withRetryScheduled(std::move(updated));
  } else if (next.status == PlaybackStatus::playing && updated.recoveryPhase == RecoveryPhase::retrying) {
    // A reopen reports playing as soon as the stream is handed over; only a
    // position that moves on shows the stream really plays again.
    if (!progressBaseline_) {
      // A first playing report at position zero sets no baseline, so a stream stuck at zero does
      // not count as recovered.
      if (next.position > Duration(0)) progressBaseline_ = next.position;
    } else if (next.position > *progressBaseline_) {
      // Example: with a baseline of 12 s, a report at 13 s clears the retry state and sets the
      // attempt back to 0.
      updated = updated.copyWith({.recoveryPhase = RecoveryPhase::none, .retryAttempt = 0});
    }
  }
  setState(std::move(updated));
  // The end is stored as finished in the background, after the state is set.
  if (next.status == PlaybackStatus::ended) detach(persistPosition(true), lcPlayer());
}

PlayerSessionState PlayerSessionController::withRetryScheduled(PlayerSessionState current) {
  const int attempt = current.retryAttempt;
  if (attempt >= kMaxRetries) return current.copyWith({.recoveryPhase = RecoveryPhase::gaveUp});
  // The delay doubles with each attempt: with a first delay of 1 s, attempts 1, 2 and 3 wait 1, 2
  // and 4 s. After kMaxRetries attempts, the session gives up and arms no timer.
  const auto delay = timing_.firstRetryDelay * (1 << attempt);
  AppLogger::instance().info(lcPlayer(), QStringLiteral("stream error \u2014 retrying in %1ms (attempt %2)")
                                             .arg(delay.count())
                                             .arg(attempt + 1));
  retry_.stop();
  retry_.start(delay);
  return current.copyWith({.recoveryPhase = RecoveryPhase::retrying, .retryAttempt = attempt + 1});
}

void PlayerSessionController::onRetryTimer() {
  const auto content = state().nowPlaying;
  // Skips the reopen if the content was cleared or the stream left the error state in the
  // meantime.
  if (!content || state().playerState.status != PlaybackStatus::error) return;
  progressBaseline_.reset();
  detach(openInternal(*content, true), lcPlayer());
}

QCoro::Task<void> PlayerSessionController::retryNow() {
  const auto content = state().nowPlaying;
  if (!content) co_return;
  // A manual retry starts the backoff over from attempt 0.
  setState(state().copyWith({.recoveryPhase = RecoveryPhase::none, .retryAttempt = 0}));
  progressBaseline_.reset();
  auto opening = openInternal(*content, true);
  co_await std::move(opening);
}

QCoro::Task<void> PlayerSessionController::togglePlayPause() {
  const PlaybackStatus status = state().playerState.status;
  const bool channel = state().nowPlaying && state().nowPlaying->isChannel();
  // An error, or a live channel that has ended, cannot toggle: it reopens instead, and any
  // scheduled retry is cancelled first.
  if (status == PlaybackStatus::error || (channel && status == PlaybackStatus::ended)) {
    retry_.stop();
    auto reopening = retryNow();
    co_await std::move(reopening);
    co_return;
  }
  auto toggling = service().togglePlayPause();
  co_await std::move(toggling);
}

QCoro::Task<void> PlayerSessionController::stop() {
  // Saves before the state is cleared, because persistPosition reads the content from the state.
  co_await persistPosition();
  autosave_.stop();
  retry_.stop();
  if (engine_) co_await engine_->stop();
  setState(PlayerSessionState{});
}

QCoro::Task<void> PlayerSessionController::flushPosition() { co_await persistPosition(); }

QCoro::Task<void> PlayerSessionController::disposeEngine() {
  autosave_.stop();
  retry_.stop();
  engineStates_.reset();
  // Moving the engine out empties engine_ before the await, so a service() call in the meantime
  // makes a fresh engine instead of reusing the one being disposed; resetting backend_ also forces
  // that.
  std::unique_ptr<MediaPlayerService> engine = std::move(engine_);
  backend_.reset();
  if (engine) co_await engine->dispose();
}

// Each build of the provider makes a controller with its default timing.
const state::NotifierProvider<PlayerSessionController> playerSessionProvider{
    "playerSessionProvider", [](state::Ref& ref) { return std::make_unique<PlayerSessionController>(ref); }};

}  // namespace kelv
