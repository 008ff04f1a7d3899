/*
 * Turns the player session, video display and live guide state held in the screen's container into
 * the values and menus the player overlay binds to, and turns the overlay's choices back into
 * calls on the session, the player, the display notifier and the screen model. refresh() rebuilds
 * the display, speed and More menus and notifies; the getters read state afresh on every call. The
 * guide is followed only while a channel plays. liveChanged fires only when live() flips, apart
 * from changed. Nearly every action ends in screen_.showOverlay(), which keeps the controls up
 * after use.
 */
#include "features/player/presentation/player_overlay_model.h"

#include "core/async/detach.h"
#include "core/extensions/duration_extensions.h"
#include "core/logging/app_logger.h"
#include "features/catchup/application/catchup_service.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "features/player/application/player_session_controller.h"
#include "features/player/application/video_display_controller.h"
#include "features/player/player_log.h"
#include "features/player/presentation/player_menus.h"
#include "features/player/presentation/player_screen_model.h"
#include "l10n/l10n.h"

#include <algorithm>
#include <cmath>

namespace kelv {

namespace {

// Unwraps the session's playing entry to its channel; null when the session reports no playing
// channel.
const Channel* playingChannel(const PlayerSessionState& state) {
  const auto* playing = state.playingChannel();
  return playing ? &playing->channel : nullptr;
}

}  // namespace

// The screen model owns this overlay through a unique_ptr, so the screen_ reference stays valid
// for the overlay's whole life.
PlayerOverlayModel::PlayerOverlayModel(PlayerScreenModel& screen)
    : screen_(screen), displayMenu_(this), speedMenu_(this), moreMenu_(this), diagnostics_(this) {}

// The screen model calls this after session, display and sleep timer changes. followGuide runs
// first, so nowNext and the restart check see the current subscription. notify() runs last, so QML
// hears of the change only after the menus hold their new rows.
void PlayerOverlayModel::refresh() {
  const PlayerSessionState& session = screen_.sessionState();
  const VideoDisplayState& display = screen_.container().read(videoDisplayProvider);
  const AppLocalizations& l10n = L10n::current();
  followGuide(playingChannel(session) != nullptr);
  displayMenu_.setEntries(player_menus::displayMenu(display, l10n));
  speedMenu_.setEntries(player_menus::speedMenu(session.playerState.speed));
  moreMenu_.setEntries(
      player_menus::moreMenu(live(), muted(), display.fullscreen, screen_.sleepRunning(), l10n));
  notify();
}

// live_ holds the last value told to QML. liveChanged fires only on a real flip, such as false to
// true when a channel starts, while changed fires on every call.
void PlayerOverlayModel::notify() {
  if (const bool now = live(); now != live_) {
    live_ = now;
    emit liveChanged();
  }
  emit changed();
}

// With no channel the subscription is dropped, so guide updates stop reaching notify. With a
// channel, an existing subscription is kept, so repeated refreshes never listen twice.
void PlayerOverlayModel::followGuide(bool channel) {
  if (!channel) {
    guide_.reset();
    return;
  }
  if (guide_) return;
  // Each guide update re-emits changed, so nowNext and showRestart follow the guide while it
  // loads.
  guide_ = screen_.container().listen(liveNowNextProvider, [this] { notify(); });
  // Listening alone does not start the look-up.
  static_cast<void>(screen_.container().read(liveNowNextProvider));
}

// Looks up the playing channel's guide entry by its tvgId. Empty when there is no channel, the
// tvgId is missing or empty, the guide is not followed, the guide is loading, has failed or holds
// no value, or it has no entry for that id.
std::optional<NowNext> PlayerOverlayModel::nowNextEntry() const {
  const Channel* channel = playingChannel(screen_.sessionState());
  if (!channel || !channel->tvgId || channel->tvgId->empty() || !guide_) return std::nullopt;
  const auto& guide = screen_.container().read(liveNowNextProvider);
  if (guide.isLoading() || guide.hasError() || !guide.hasValue()) return std::nullopt;
  const auto it = guide.value().find(*channel->tvgId);
  return it == guide.value().end() ? std::nullopt : std::optional<NowNext>(it->second);
}

// An empty string when nothing is playing.
QString PlayerOverlayModel::title() const {
  const auto& nowPlaying = screen_.sessionState().nowPlaying;
  return nowPlaying ? QString::fromStdString(nowPlaying->title()) : QString();
}

QString PlayerOverlayModel::nowNext() const {
  return player_menus::nowNextLine(nowNextEntry(), L10n::current(), L10n::instance().isRightToLeft())
      .value_or(QString());
}

bool PlayerOverlayModel::live() const { return screen_.isLive(); }

QString PlayerOverlayModel::zoomBadge() const {
  return player_menus::zoomBadge(screen_.container().read(videoDisplayProvider), L10n::current())
      .value_or(QString());
}

bool PlayerOverlayModel::hasDuration() const {
  return screen_.sessionState().playerState.duration > Duration::zero();
}

// Clamped to [0, duration] so the slider never runs past its ends. A negative duration counts as
// zero: position 5000 with duration -1 gives clamp(5000, 0, 0) = 0.
double PlayerOverlayModel::position() const {
  const PlayerState& state = screen_.sessionState().playerState;
  return static_cast<double>(
      std::clamp(state.position, Duration::zero(), std::max(state.duration, Duration::zero())).count());
}

// At least 1, so the slider's range is never zero: a duration of 0 or -5 gives 1.
double PlayerOverlayModel::duration() const {
  return static_cast<double>(std::max<Duration::rep>(screen_.sessionState().playerState.duration.count(), 1));
}

QString PlayerOverlayModel::positionLabel() const {
  return DurationFormatting::playerLabel(screen_.sessionState().playerState.position);
}

QString PlayerOverlayModel::durationLabel() const {
  return DurationFormatting::playerLabel(screen_.sessionState().playerState.duration);
}

bool PlayerOverlayModel::playing() const {
  return screen_.sessionState().playerState.status == PlaybackStatus::playing;
}

bool PlayerOverlayModel::waiting() const { return screen_.showSpinner(); }

// A restart needs a channel with catch-up days or timeshift hours above zero, a current programme
// from the guide, and CatchupService's consent for that pair. Otherwise it returns empty, which
// also hides the control through showRestart.
std::optional<EpgProgram> PlayerOverlayModel::restartableProgram() const {
  const Channel* channel = playingChannel(screen_.sessionState());
  if (!channel || (channel->catchupDays <= 0 && channel->timeshiftHours <= 0)) return std::nullopt;
  const auto entry = nowNextEntry();
  if (!entry || !entry->now || !CatchupService().canCatchup(*channel, *entry->now)) return std::nullopt;
  return entry->now;
}

bool PlayerOverlayModel::showRestart() const { return restartableProgram().has_value(); }

// An equal width does nothing, so layout passes that repeat the same width do not re-emit changed.
// compact is derived from pageWidth_.
void PlayerOverlayModel::setPageWidth(double width) {
  if (pageWidth_ == width) return;
  pageWidth_ = width;
  notify();
}

QString PlayerOverlayModel::speedLabel() const {
  return player_menus::speedLabel(screen_.sessionState().playerState.speed);
}

double PlayerOverlayModel::volume() const { return screen_.sessionState().playerState.volume; }

QString PlayerOverlayModel::volumeIcon() const { return player_menus::volumeIcon(volume()); }

bool PlayerOverlayModel::fullscreen() const {
  return screen_.container().read(videoDisplayProvider).fullscreen;
}

void PlayerOverlayModel::back() { screen_.exit(); }

void PlayerOverlayModel::togglePlayPause() {
  detach(screen_.session().togglePlayPause(), lcPlayer());
  screen_.showOverlay();
}

void PlayerOverlayModel::seekBy(int milliseconds) { screen_.seekBy(milliseconds); }

// NaN or infinite slider values are dropped. Finite values are truncated to the Duration's integer
// count, so 1234.9 becomes 1234.
void PlayerOverlayModel::seekTo(double milliseconds) {
  if (!std::isfinite(milliseconds)) return;
  detach(screen_.player()->seek(Duration(static_cast<Duration::rep>(milliseconds))), lcPlayer());
  screen_.showOverlay();
}

// Any volume above zero mutes. At zero, volume goes to full 1.0, not back to the earlier level.
void PlayerOverlayModel::toggleMute() {
  detach(screen_.player()->setVolume(volume() > 0 ? 0.0 : 1.0), lcPlayer());
  screen_.showOverlay();
}

// Out-of-range values are clamped: 1.3 becomes 1.0 and -0.2 becomes 0.
void PlayerOverlayModel::setVolume(double volume) {
  if (!std::isfinite(volume)) return;
  detach(screen_.player()->setVolume(std::clamp(volume, 0.0, 1.0)), lcPlayer());
  screen_.showOverlay();
}

void PlayerOverlayModel::toggleFullscreen() {
  screen_.container().notifier(videoDisplayProvider).toggleFullscreen();
  screen_.showOverlay();
}

void PlayerOverlayModel::openTracks() {
  screen_.showOverlay();
  emit screen_.tracksRequested();
}

// Only speeds listed in kSpeeds are applied, and they are compared exactly, so 1.3 is ignored. The
// overlay still shows for an ignored speed.
void PlayerOverlayModel::chooseSpeed(double speed) {
  screen_.showOverlay();
  if (std::find(player_menus::kSpeeds.begin(), player_menus::kSpeeds.end(), speed) ==
      player_menus::kSpeeds.end()) {
    return;
  }
  detach(screen_.player()->setPlaybackSpeed(speed), lcPlayer());
}

// A zoom row carries its factor after the prefix: "zoom:1.5" sets zoom 1.5. If the text after the
// prefix is not a number, nothing changes. An unknown value only shows the overlay.
void PlayerOverlayModel::chooseDisplay(const QString& value) {
  auto& display = screen_.container().notifier(videoDisplayProvider);
  using namespace player_menus;
  if (value == kFit) {
    display.setMode(VideoDisplayMode::fit);
  } else if (value == kFill) {
    display.setMode(VideoDisplayMode::fill);
  } else if (value == kOriginal) {
    display.setMode(VideoDisplayMode::original);
  } else if (value.startsWith(kZoomPrefix)) {
    bool ok = false;
    const double factor = value.mid(kZoomPrefix.size()).toDouble(&ok);
    if (ok) display.setZoom(factor);
  } else if (value == kZoomIn) {
    display.zoomIn();
  } else if (value == kZoomOut) {
    display.zoomOut();
  } else if (value == kReset) {
    display.resetZoom();
  }
  screen_.showOverlay();
}

// Mute here follows muted() (volume at or below 0), with the same result as toggleMute. An unknown
// value only shows the overlay.
void PlayerOverlayModel::chooseMore(const QString& value) {
  screen_.showOverlay();
  using namespace player_menus;
  if (value == kInfo) {
    openDiagnostics();
  } else if (value == kTracks) {
    emit screen_.tracksRequested();
  } else if (value == kFullscreen) {
    screen_.container().notifier(videoDisplayProvider).toggleFullscreen();
  } else if (value == kMute) {
    detach(screen_.player()->setVolume(muted() ? 1.0 : 0.0), lcPlayer());
  } else if (value == kSleep) {
    screen_.chooseSleepTimer();
  }
}

// The channel and programme are looked up again here, because the guide may have changed since
// showRestart was read. If buildUrl gives no URL, the method ends without a sound.
void PlayerOverlayModel::restartProgram() {
  const Channel* channel = playingChannel(screen_.sessionState());
  const auto program = restartableProgram();
  if (!channel || !program) return;
  const auto url = CatchupService().buildUrl(*channel, *program);
  if (!url) return;
  // The same channel (id, headers and all) on the replay URL, so zapping
  // still finds it in the live list.
  detach(screen_.session().playReplay(channel->copyWith(*url)), lcPlayer());
  screen_.showOverlay();
}

// Does nothing unless the page is shown. Diagnostics are gathered inside try, so an exception from
// the player only logs a warning. The sheet is requested only after its rows are filled.
void PlayerOverlayModel::openDiagnostics() {
  if (!screen_.shown()) return;
  try {
    const PlaybackDiagnostics diagnostics = screen_.player()->diagnostics();
    diagnostics_.setEntries(
        player_menus::diagnosticsRows(diagnostics, screen_.player()->currentState(), L10n::current()));
  } catch (const std::exception& error) {
    AppLogger::instance().warning(lcPlayer(), QStringLiteral("stream information failed"), error);
    return;
  }
  emit screen_.diagnosticsRequested();
}

}  // namespace kelv
