/*
 * Drives the player page. It tracks whether the controls are visible and passive, runs a hide
 * timer, counts open menus and holds a sleep timer. It wires container-backed helpers (zapper,
 * episode autoplay, window sync, viewport, route watch) to the session and display providers.
 * Window input arrives through PlayerPageInput; handleKey maps each key to an action and applies
 * it to the session, the player or the display notifier. Session and display changes flow through
 * onSessionChanged and onDisplayChanged, which refresh the overlay, tracks and viewport and emit
 * changed. attach must run before anything reads container_, and the destructor tears down in a
 * fixed order.
 */
#include "features/player/presentation/player_screen_model.h"

#include "core/async/detach.h"
#include "features/ads/application/player_visible.h"
#include "features/player/application/player_providers.h"
#include "features/player/application/player_session_controller.h"
#include "features/player/application/video_display_controller.h"
#include "features/player/player_log.h"
#include "features/player/presentation/player_key_map.h"
#include "features/player/presentation/player_overlay_model.h"
#include "features/player/presentation/widgets/track_selector_model.h"
#include "features/player/presentation/widgets/video_viewport_model.h"
#include "l10n/l10n.h"

#include <QKeyEvent>

#include <algorithm>

namespace kelv {

// Builds without a container. attach must run before the page is used, since most members
// dereference container_.
PlayerScreenModel::PlayerScreenModel(QObject* parent) : PlayerScreenModel(PlayerScreenTiming{}, {}, parent) {}

// Builds the model, then attaches the container at once.
PlayerScreenModel::PlayerScreenModel(state::Container& container, PlayerScreenTiming timing,
                                     PlayerScreenTimers timers, QObject* parent)
    : PlayerScreenModel(timing, std::move(timers), parent) {
  attach(container);
}

// The input handlers send keys through handleKey and show the controls on pointer movement while
// shown. A click engages the controls, controlsHidden reads overlayVisible_, and the window's
// first frame reaches firstFrame. The sleep timer leaves the page when it runs out, but only while
// the page is shown. The number timer is held only until attach hands it to the zapper.
PlayerScreenModel::PlayerScreenModel(PlayerScreenTiming timing, PlayerScreenTimers timers, QObject* parent)
    : QObject(parent),
      timing_(timing),
      numberTimer_(std::move(timers.number)),
      overlay_(std::make_unique<PlayerOverlayModel>(*this)),
      tracks_(std::make_unique<TrackSelectorModel>()),
      input_(std::make_unique<PlayerPageInput>(PlayerPageInput::Handlers{
          [this](const QKeyEvent& key) {
            return handleKey(key.key(), key.modifiers().toInt(), key.text(), key.isAutoRepeat());
          },
          [this] {
            // The pointer over the page shows the controls.
            if (shown()) showOverlay();
          },
          [this] { engageControls(); }, [this] { return !overlayVisible_; }, [this] { firstFrame(); }})),
      sleep_(timing.minute, std::move(timers.sleep), [this] {
        if (shown()) exit();
      }) {
  // Single-shot: each scheduleHide restarts the full hideDelay, so every use pushes the hide back.
  hideTimer_.setSingleShot(true);
  hideTimer_.setInterval(timing_.hideDelay);
  connect(&hideTimer_, &QTimer::timeout, this, [this] {
    // While paused or a menu is open the controls stay: the viewer is about
    // to use them.
    if (!shown() || !overlayVisible_ || paused() || openMenus_ > 0) return;
    overlayVisible_ = false;
    overlayPassive_ = false;
    emit changed();
  });
  // Forwarding the overlay's changed lets bindings on the screen see guide updates that only the
  // overlay hears.
  connect(overlay_.get(), &PlayerOverlayModel::changed, this, &PlayerScreenModel::changed);
}

// Order matters here. The zapper takes the number timer saved by the constructor, and tracks need
// player(), which reads the container. The listeners are in place before the closing
// onSessionChanged and onDisplayChanged calls pull in the current state once. The viewport
// handlers set here are replaced on every session change.
void PlayerScreenModel::attach(state::Container& container) {
  container_ = &container;
  windowSync_ = std::make_unique<PlayerWindowSync>(container);
  zapper_ = std::make_unique<PlayerChannelZapper>(container, timing_.numberDelay, std::move(numberTimer_));
  connect(zapper_.get(), &PlayerChannelZapper::numberChanged, this, &PlayerScreenModel::changed);
  connect(zapper_.get(), &PlayerChannelZapper::zapped, this, &PlayerScreenModel::showOverlayForChannel);
  autoplay_ = std::make_unique<PlayerEpisodeAutoplay>(container);
  connect(autoplay_.get(), &PlayerEpisodeAutoplay::decided, this, &PlayerScreenModel::autoplayDecided);
  viewport_ = std::make_unique<VideoViewportModel>(container);
  tracks_->setPlayer(player());
  viewport_->setHandlers(VideoViewportModel::Handlers{[this] { toggleOverlay(); }, std::nullopt, std::nullopt,
                                                      [this] { showOverlay(); }});

  subscriptions_.push_back(container_->listen(playerSessionProvider, [this] { onSessionChanged(); }));
  subscriptions_.push_back(container_->listen(videoDisplayProvider, [this] { onDisplayChanged(); }));
  // Created here, the route watch counts the player routes present now; any later drop below that
  // count is reported as a pop.
  route_ = std::make_unique<PlayerRouteWatch>(container);
  connect(route_.get(), &PlayerRouteWatch::routePopped, this, &PlayerScreenModel::onRoutePopped);
  scheduleHide();
  onSessionChanged();
  onDisplayChanged();
}

PlayerScreenModel::~PlayerScreenModel() {
  // The window's events stop first; the page may go before the router has
  // told us it was popped.
  input_.reset();
  // A pop first seen here still emits routePopped, which reaches onRoutePopped while the zapper,
  // autoplay and session are still alive.
  route_->finish();
  hideTimer_.stop();
  zapper_->stop();
  sleep_.stop();
  windowSync_.reset();
  subscriptions_.clear();
  // Setting the flags may throw, and an exception must not leave a destructor.
  try {
    container_->set(playerVisibleProvider, false);
    container_->set(playerOnScreenProvider, false);
  } catch (...) {
    // Nothing to undo: the flags only tell others the player is gone.
  }
}

PlayerSessionController& PlayerScreenModel::session() const {
  return container_->notifier(playerSessionProvider);
}

const PlayerSessionState& PlayerScreenModel::sessionState() const {
  return container_->read(playerSessionProvider);
}

// The session controller's service, taken by address, so never null once attached.
MediaPlayerService* PlayerScreenModel::player() const { return &session().service(); }

bool PlayerScreenModel::isChannel() const { return sessionState().playingChannel() != nullptr; }

bool PlayerScreenModel::isLive() const {
  // The engine's answer; isChannel() guards against the last content's
  // state while other content is on its way.
  return isChannel() && sessionState().playerState.live;
}

// Buffering, loading or a retry in progress each show the spinner.
bool PlayerScreenModel::showSpinner() const {
  const PlayerState& state = sessionState().playerState;
  return state.isBuffering || state.status == PlaybackStatus::loading || showRetryBanner();
}

bool PlayerScreenModel::showRetryBanner() const {
  return sessionState().recoveryPhase == RecoveryPhase::retrying;
}

// Before the stream first started, the text is about opening; after that, it is about
// reconnecting. Both include the attempt number.
QString PlayerScreenModel::retryText() const {
  const PlayerSessionState& state = sessionState();
  return state.streamStarted ? L10n::current().reconnecting(state.retryAttempt)
                             : L10n::current().openRetrying(state.retryAttempt);
}

QString PlayerScreenModel::errorText() const {
  return sessionState().streamStarted ? L10n::current().playbackFailedBody()
                                      : L10n::current().streamNotOpenedBody();
}

// Shown once recovery gave up, or on a player error unless a retry is under way. A stream that is
// still retrying shows the retry banner, not the error.
bool PlayerScreenModel::showError() const {
  const PlayerSessionState& state = sessionState();
  return state.recoveryPhase == RecoveryPhase::gaveUp || (state.playerState.status == PlaybackStatus::error &&
                                                          state.recoveryPhase != RecoveryPhase::retrying);
}

// Non-zero only while the controls show for content that is not a channel.
int PlayerScreenModel::bannerOffset() const { return overlayVisible_ && !isChannel() ? kBannerOffset : 0; }

// pageChanged goes out only when the input helper took a different page.
void PlayerScreenModel::setPage(QQuickItem* page) {
  if (input_->setPage(page)) emit pageChanged();
}

QQuickItem* PlayerScreenModel::controls() const { return input_ ? input_->controls() : nullptr; }

void PlayerScreenModel::setControls(QQuickItem* controls) {
  if (input_->setControls(controls)) emit controlsChanged();
}

// Returning false for no action lets the event filter pass the key on to the focused control.
bool PlayerScreenModel::handleKey(int key, int modifiers, const QString& text, bool autoRepeat) {
  const PlayerKeyPress press{key, Qt::KeyboardModifiers::fromInt(modifiers), text, autoRepeat};
  const bool channel = isChannel();
  // Playback failed: the arrows are the error view's, between its buttons,
  // and so are the keys that press one (the controls do not show over it).
  const bool failed = showError() && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Return ||
                                      key == Qt::Key_Enter || key == Qt::Key_Select || key == Qt::Key_Space);
  const PlayerKeyAction action =
      failed ? PlayerKeyAction::none
             : mapPlayerKey(press,
                            PlayerKeyContext{channel, overlayVisible_, overlayVisible_ && overlayPassive_});
  // A key that goes on to move the keyboard among the controls shows them,
  // for as long again as after any other use: the ring never moves unseen.
  const bool steps = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left ||
                     key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
  // Only first presses engage the controls; held-down repeats do not.
  if (!autoRepeat && steps && action == PlayerKeyAction::none) {
    showOverlay();
    engageControls();
  }
  // Read once before the switch, so volume steps start from the current level: 0.95 + 0.1 clamps
  // to 1.0.
  const double volume = sessionState().playerState.volume;
  auto& display = container_->notifier(videoDisplayProvider);
  switch (action) {
    case PlayerKeyAction::none:
      return false;
    case PlayerKeyAction::togglePlayPause:
      detach(session().togglePlayPause(), lcPlayer());
      showOverlay();
      break;
    case PlayerKeyAction::toggleFullscreen:
      display.toggleFullscreen();
      showOverlay();
      break;
    case PlayerKeyAction::zoomIn:
      display.zoomIn();
      showOverlay();
      break;
    case PlayerKeyAction::zoomOut:
      display.zoomOut();
      showOverlay();
      break;
    case PlayerKeyAction::resetZoom:
      display.resetZoom();
      showOverlay();
      break;
    case PlayerKeyAction::toggleMute:
      // Goes through setVolume, which does not show the overlay.
      setVolume(volume > 0 ? 0.0 : 1.0);
      break;
    // Escape leaves fullscreen first and leaves the page only when not in fullscreen.
    case PlayerKeyAction::escape:
      if (container_->read(videoDisplayProvider).fullscreen) {
        display.setFullscreen(false);
      } else {
        exit();
      }
      break;
    case PlayerKeyAction::seekBack:
      seekBy(static_cast<int>(kSeekBack.count()));
      break;
    case PlayerKeyAction::seekForward:
      seekBy(static_cast<int>(kSeekForward.count()));
      break;
    case PlayerKeyAction::zapNext:
      detach(zapChannel(+1), lcPlayer());
      break;
    case PlayerKeyAction::zapPrevious:
      detach(zapChannel(-1), lcPlayer());
      break;
    case PlayerKeyAction::volumeUp:
      setVolume(std::clamp(volume + 0.1, 0.0, 1.0));
      break;
    case PlayerKeyAction::volumeDown:
      setVolume(std::clamp(volume - 0.1, 0.0, 1.0));
      break;
    case PlayerKeyAction::showOverlay:
      // Enter asks for the controls.
      showOverlay();
      engageControls();
      break;
    case PlayerKeyAction::digit:
      // Passes the first character of the key's text to the zapper.
      zapper_->typeDigit(text.at(0));
      showOverlay();
      break;
  }
  return true;
}

void PlayerScreenModel::setVolume(double volume) { detach(player()->setVolume(volume), lcPlayer()); }

// Every call restarts the hide timer. Only a hidden-to-shown change sets passive and emits
// changed, so calling it while visible keeps engaged controls engaged.
void PlayerScreenModel::showOverlay() {
  const bool wasHidden = !overlayVisible_;
  overlayVisible_ = true;
  scheduleHide();
  if (wasHidden) {
    // Shown by a zap, Space, the pointer and the like, not by moving into
    // its controls: Up and Down still zap.
    overlayPassive_ = true;
    emit changed();
  }
}

// Unlike showOverlay alone, this marks the controls passive even when they were already visible.
void PlayerScreenModel::showOverlayForChannel() {
  showOverlay();
  overlayPassive_ = true;
}

void PlayerScreenModel::engageControls() { overlayPassive_ = false; }

// Controls that still show go back to passive once a popup closes; hidden ones stay as they are.
void PlayerScreenModel::popupClosed() {
  if (overlayVisible_) overlayPassive_ = true;
}

// While openMenus_ is above zero, scheduleHide keeps the hide timer stopped and the timeout
// handler keeps the controls up.
void PlayerScreenModel::menuOpened() {
  ++openMenus_;
  showOverlay();
}

void PlayerScreenModel::menuClosed() {
  // Never drops below zero, even on an unmatched close. The hide timer restarts only if the
  // controls still show.
  openMenus_ = std::max(0, openMenus_ - 1);
  if (overlayVisible_) scheduleHide();
  popupClosed();
}

bool PlayerScreenModel::paused() const { return sessionState().playerState.status == PlaybackStatus::paused; }

void PlayerScreenModel::scheduleHide() {
  if (openMenus_ > 0) {
    hideTimer_.stop();
  } else {
    hideTimer_.start();
  }
}

// A tap on the video flips visibility. Controls shown this way start engaged, not passive.
void PlayerScreenModel::toggleOverlay() {
  overlayVisible_ = !overlayVisible_;
  overlayPassive_ = false;
  if (overlayVisible_) scheduleHide();
  emit changed();
}

void PlayerScreenModel::seekBy(int milliseconds) {
  // Unclamped: the engine keeps the target inside the stream.
  detach(player()->seek(sessionState().playerState.position + Duration(milliseconds)), lcPlayer());
  showOverlay();
}

void PlayerScreenModel::exit() { route_->leave(); }

void PlayerScreenModel::retry() { detach(session().retryNow(), lcPlayer()); }

void PlayerScreenModel::chooseSleepTimer() {
  if (shown()) emit sleepDialogRequested();
}

// Ignored when the page is not shown or sleep_ rejects the minutes. 0 turns the timer off without
// a notice; 30 announces thirty minutes. The overlay refresh updates the More menu's sleep entry.
void PlayerScreenModel::setSleepTimer(int minutes) {
  if (!shown() || !sleep_.set(minutes)) return;
  if (minutes != 0) emit notice(L10n::current().sleepTimerSet(minutes));
  overlay_->refresh();
  emit changed();
}

// Runs once per model and only while shown. It sets both visibility flags to true, which the
// destructor sets back to false.
void PlayerScreenModel::firstFrame() {
  if (firstFrameDone_ || !shown()) return;
  firstFrameDone_ = true;
  container_->set(playerVisibleProvider, true);
  container_->set(playerOnScreenProvider, true);
  windowSync_->firstFrame();
}

QCoro::Task<void> PlayerScreenModel::zapChannel(int step) { return zapper_->zap(step); }

void PlayerScreenModel::onSessionChanged() {
  const PlayerSessionState& state = sessionState();
  // If the zapper reports a change from the session, the controls show passively.
  if (zapper_->followSession(state) && shown()) showOverlayForChannel();
  const bool nowPaused = state.playerState.status == PlaybackStatus::paused;
  // wasPaused_ makes pause handling fire on changes only. Playing to paused shows the controls;
  // paused to playing starts their hide countdown.
  if (nowPaused != wasPaused_) {
    wasPaused_ = nowPaused;
    // Paused: the controls show and stay; playing again: they hide in time.
    if (nowPaused && shown()) showOverlay();
    if (!nowPaused && overlayVisible_ && shown()) scheduleHide();
  }
  tracks_->refresh(state.playerState);
  viewport_->setVideoSize(QSizeF(state.playerState.videoWidth, state.playerState.videoHeight));
  const bool channel = isChannel();
  // Rebuilt on each change. On a channel, a swipe zaps and side taps do nothing; otherwise side
  // taps seek and swipes do nothing.
  viewport_->setHandlers(VideoViewportModel::Handlers{
      [this] { toggleOverlay(); },
      channel ? std::nullopt : std::optional<std::function<void(int)>>([this](int side) {
        // A negative side seeks by kSeekBack; any other side seeks by kSeekForward.
        seekBy(static_cast<int>((side < 0 ? kSeekBack : kSeekForward).count()));
      }),
      channel ? std::optional<std::function<void(double)>>([this](double velocity) {
        // Downwards steps back, upwards steps on.
        detach(zapChannel(velocity >= 0 ? -1 : +1), lcPlayer());
      })
              : std::nullopt,
      [this] { showOverlay(); }});
  overlay_->refresh();
  autoplay_->followSession(sessionState());
  emit changed();
}

// The viewport, the overlay menus and the window sync all follow the new display state, such as
// fullscreen.
void PlayerScreenModel::onDisplayChanged() {
  const VideoDisplayState& display = container_->read(videoDisplayProvider);
  viewport_->setDisplay(display);
  overlay_->refresh();
  windowSync_->followDisplay();
  emit changed();
}

// Once the player's route is gone, the hide timer, zapper, autoplay and sleep timer stop, and the
// session is told to stop.
void PlayerScreenModel::onRoutePopped() {
  hideTimer_.stop();
  zapper_->stop();
  autoplay_->stop();
  sleep_.stop();
  detach(session().stop(), lcPlayer());
}

}  // namespace kelv
