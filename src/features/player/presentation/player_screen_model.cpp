#include "features/player/presentation/player_screen_model.h"

#include "core/async/detach.h"
#include "core/platform/platform_providers.h"
#include "data/datasources/local/store_providers.h"
#include "domain/repositories/repository_providers.h"
#include "features/ads/application/player_visible.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "features/player/application/player_providers.h"
#include "features/player/application/player_session_controller.h"
#include "features/player/application/video_display_controller.h"
#include "features/player/player_log.h"
#include "features/player/presentation/player_key_map.h"
#include "features/player/presentation/player_menus.h"
#include "features/player/presentation/player_overlay_model.h"
#include "features/player/presentation/widgets/track_selector_model.h"
#include "features/player/presentation/widgets/video_viewport_model.h"
#include "features/player/presentation/zap_order.h"
#include "features/profiles/application/parental_lock_state.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"
#include "shared/focus/keyboard_owner.h"

#include <QCoroTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>

#include <algorithm>

namespace kelv {

namespace {

const QString kPlayerRoute = QStringLiteral("/player");

const NowPlayingChannel* playingChannel(const PlayerSessionState& state) {
  return state.nowPlaying ? std::get_if<NowPlayingChannel>(&state.nowPlaying->kind()) : nullptr;
}

}  // namespace

PlayerScreenModel::PlayerScreenModel(QObject* parent) : PlayerScreenModel(PlayerScreenTiming{}, {}, parent) {}

PlayerScreenModel::PlayerScreenModel(state::Container& container, PlayerScreenTiming timing,
                                     PlayerScreenTimers timers, QObject* parent)
    : PlayerScreenModel(timing, std::move(timers), parent) {
  attach(container);
}

PlayerScreenModel::PlayerScreenModel(PlayerScreenTiming timing, PlayerScreenTimers timers, QObject* parent)
    : QObject(parent),
      timing_(timing),
      overlay_(std::make_unique<PlayerOverlayModel>(*this)),
      tracks_(std::make_unique<TrackSelectorModel>()),
      numberTimer_(timing.numberDelay, std::move(timers.number)),
      sleepTimer_(timers.sleep ? std::move(timers.sleep) : Debouncer::Timer::qt()) {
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
  sleepOptions_.setEntries(player_menus::sleepTimerOptions(L10n::current()));
  connect(overlay_.get(), &PlayerOverlayModel::changed, this, &PlayerScreenModel::changed);
}

void PlayerScreenModel::attach(state::Container& container) {
  container_ = &container;
  wakeLock_ = std::make_unique<platform::WakeLockHold>(container.read(wakeLockProvider));
  windowService_ = container.read(desktopWindowProvider);
  viewport_ = std::make_unique<VideoViewportModel>(container);
  tracks_->setPlayer(player());
  viewport_->setHandlers(VideoViewportModel::Handlers{[this] { toggleOverlay(); }, std::nullopt, std::nullopt,
                                                      [this] { showOverlay(); }});

  subscriptions_.push_back(container_->listen(playerSessionProvider, [this] { onSessionChanged(); }));
  subscriptions_.push_back(container_->listen(videoDisplayProvider, [this] { onDisplayChanged(); }));
  lastFullscreen_ = container_->read(videoDisplayProvider).fullscreen;
  if (const auto& router = container_->read(routerProvider)) {
    routeCount_ = playerRouteCount();
    routerConnection_ =
        connect(router.get(), &AppRouter::stackChanged, this, &PlayerScreenModel::onRouterChanged);
  }
  scheduleHide();
  onSessionChanged();
  onDisplayChanged();
}

PlayerScreenModel::~PlayerScreenModel() {
  // The page may go before the router has told us it was popped.
  disconnect(routerConnection_);
  if (window_) window_->removeEventFilter(this);
  onRouterChanged();
  hideTimer_.stop();
  numberTimer_.dispose();
  sleepTimer_->stop();
  wakeLock_.reset();
  if (fullscreenApplied_) applyFullscreen(false);
  subscriptions_.clear();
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

MediaPlayerService* PlayerScreenModel::player() const { return &session().service(); }

bool PlayerScreenModel::isChannel() const { return playingChannel(sessionState()) != nullptr; }

bool PlayerScreenModel::isLive() const {
  // The engine's answer; isChannel() guards against the last content's
  // state while other content is on its way.
  return isChannel() && sessionState().playerState.live;
}

bool PlayerScreenModel::showSpinner() const {
  const PlayerState& state = sessionState().playerState;
  return state.isBuffering || state.status == PlaybackStatus::loading || showRetryBanner();
}

bool PlayerScreenModel::showRetryBanner() const {
  return sessionState().recoveryPhase == RecoveryPhase::retrying;
}

QString PlayerScreenModel::retryText() const {
  const PlayerSessionState& state = sessionState();
  return state.streamStarted ? L10n::current().reconnecting(state.retryAttempt)
                             : L10n::current().openRetrying(state.retryAttempt);
}

QString PlayerScreenModel::errorText() const {
  return sessionState().streamStarted ? L10n::current().playbackFailedBody()
                                      : L10n::current().streamNotOpenedBody();
}

bool PlayerScreenModel::showError() const {
  const PlayerSessionState& state = sessionState();
  return state.recoveryPhase == RecoveryPhase::gaveUp || (state.playerState.status == PlaybackStatus::error &&
                                                          state.recoveryPhase != RecoveryPhase::retrying);
}

int PlayerScreenModel::bannerOffset() const { return overlayVisible_ && !isChannel() ? kBannerOffset : 0; }

void PlayerScreenModel::setPage(QQuickItem* page) {
  if (page_ == page) return;
  if (page_) disconnect(page_.data(), nullptr, this, nullptr);
  page_ = page;
  if (page_) {
    connect(page_, &QQuickItem::windowChanged, this, &PlayerScreenModel::attachWindow);
    attachWindow(page_->window());
  }
  emit pageChanged();
}

void PlayerScreenModel::attachWindow(QQuickWindow* window) {
  if (window_ == window) return;
  if (window_) {
    window_->removeEventFilter(this);
    disconnect(window_.data(), nullptr, this, nullptr);
  }
  window_ = window;
  if (!window_) return;
  window_->installEventFilter(this);
  connect(window_, &QQuickWindow::frameSwapped, this, &PlayerScreenModel::firstFrame, Qt::QueuedConnection);
}

bool PlayerScreenModel::keyboardOutsidePage(QQuickItem* focused) const {
  const KeyboardOwner& keyboard = KeyboardOwner::of(*window_);
  for (QQuickItem* up = focused; up; up = up->parentItem()) {
    if (up == page_) return false;
    // Menus, dialogs and sheets live outside the page: an open one's keys
    // are its own.
    if (keyboard.isOpenPopup(up)) return true;
  }
  return false;
}

bool PlayerScreenModel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || !page_ || !page_->isVisible()) return false;
  switch (event->type()) {
    case QEvent::MouseMove: {
      // The pointer over the page shows the controls; a window reporting the
      // same place again is no movement.
      const QPointF at = static_cast<QMouseEvent*>(event)->scenePosition();
      if (at != lastPointer_ && shown()) showOverlay();
      lastPointer_ = at;
      return false;
    }
    case QEvent::MouseButtonPress:
      // A click that only closes a menu or sheet is not a move into the controls.
      if (!keyboardOutsidePage(window_->activeFocusItem())) engageControls();
      return false;
    case QEvent::KeyPress:
      break;
    default:
      return false;
  }
  QQuickItem* focused = window_->activeFocusItem();
  if (keyboardOutsidePage(focused)) return false;
  // The keyboard fell out of the page (onto the window's root, or into a
  // closed popup): the page on screen takes it back.
  if (!focused || (focused != page_ && !page_->isAncestorOf(focused))) page_->forceActiveFocus();
  const auto* key = static_cast<QKeyEvent*>(event);
  return handleKey(key->key(), key->modifiers().toInt(), key->text(), key->isAutoRepeat());
}

bool PlayerScreenModel::moveFocus(int key, bool mirrored) {
  if (!window_ || !page_) return false;
  if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) return false;
  // In a mirrored page the controls run from the right: Left goes on.
  const bool forward = key == (mirrored ? Qt::Key_Left : Qt::Key_Right) || key == Qt::Key_Down;
  QQuickItem* from = window_->activeFocusItem();
  if (!from) return false;
  QQuickItem* next = from->nextItemInFocusChain(forward);
  if (!next || next == from || !page_->isAncestorOf(next)) return false;
  next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool PlayerScreenModel::handleKey(int key, int modifiers, const QString& text, bool autoRepeat) {
  const PlayerKeyPress press{key, Qt::KeyboardModifiers::fromInt(modifiers), text, autoRepeat};
  const bool channel = isChannel();
  if (!autoRepeat && (key == Qt::Key_Tab || key == Qt::Key_Backtab ||
                      (channel && (key == Qt::Key_Left || key == Qt::Key_Right)))) {
    showOverlay();
    engageControls();
  }
  const PlayerKeyAction action =
      mapPlayerKey(press, PlayerKeyContext{channel, overlayVisible_, overlayVisible_ && overlayPassive_});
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
      setVolume(volume > 0 ? 0.0 : 1.0);
      break;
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
      onNumericInput(text.at(0));
      break;
  }
  return true;
}

void PlayerScreenModel::setVolume(double volume) { detach(player()->setVolume(volume), lcPlayer()); }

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

void PlayerScreenModel::showOverlayForChannel() {
  showOverlay();
  overlayPassive_ = true;
}

void PlayerScreenModel::engageControls() { overlayPassive_ = false; }

void PlayerScreenModel::popupClosed() {
  if (overlayVisible_) overlayPassive_ = true;
}

void PlayerScreenModel::menuOpened() {
  ++openMenus_;
  showOverlay();
}

void PlayerScreenModel::menuClosed() {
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

void PlayerScreenModel::exit() {
  // Not guarded by the pop guard: a player page on screen can always be
  // left. Only the player's own route is popped, never the page below it.
  const auto& router = container_->read(routerProvider);
  if (router && router->location() == kPlayerRoute) router->pop();
}

void PlayerScreenModel::retry() { detach(session().retryNow(), lcPlayer()); }

void PlayerScreenModel::chooseSleepTimer() {
  if (shown()) emit sleepDialogRequested();
}

void PlayerScreenModel::setSleepTimer(int minutes) {
  if (!shown() || std::find(player_menus::kSleepMinutes.begin(), player_menus::kSleepMinutes.end(),
                            minutes) == player_menus::kSleepMinutes.end()) {
    return;
  }
  sleepTimer_->stop();
  if (minutes == 0) {
    sleepEnd_.reset();
  } else {
    sleepEnd_ = std::chrono::system_clock::now() + std::chrono::minutes(minutes);
    sleepTimer_->start(timing_.minute * minutes, [this] {
      if (shown()) exit();
    });
    emit notice(L10n::current().sleepTimerSet(minutes));
  }
  overlay_->refresh();
  emit changed();
}

void PlayerScreenModel::firstFrame() {
  if (firstFrameDone_ || !shown()) return;
  firstFrameDone_ = true;
  if (window_) disconnect(window_.data(), &QQuickWindow::frameSwapped, this, &PlayerScreenModel::firstFrame);
  container_->set(playerVisibleProvider, true);
  container_->set(playerOnScreenProvider, true);
  if (container_->read(videoDisplayProvider).fullscreen) applyFullscreen(true);
}

QCoro::Task<void> PlayerScreenModel::zapChannel(int step) {
  if (!isChannel()) co_return;
  QPointer<PlayerScreenModel> self(this);
  PlayerSessionController* session = &this->session();
  const std::vector<Channel> list = co_await container_->future(liveChannelsProvider);
  if (!self || list.empty()) co_return;
  const NowPlayingChannel* playing = playingChannel(sessionState());
  if (!playing) co_return;
  // Read after the wait: presses quicker than the session starts a channel
  // step on from the one the previous press asked for.
  const std::string from = pendingZap_.value_or(playing->channel.id);
  if (const auto target = zapTarget(list, from, step)) {
    pendingZap_ = list[*target].id;
    detach(session->playChannel(list[*target]), lcPlayer());
  }
  showOverlayForChannel();
}

void PlayerScreenModel::onNumericInput(QChar digit) {
  numberEntry_.append(digit);
  showOverlay();
  numberTimer_.run([this] { onNumberTimer(); });
  emit changed();
}

void PlayerScreenModel::onNumberTimer() {
  const auto number = numberEntry_.take();
  emit changed();
  if (number) detach(playNumber(*number), lcPlayer());
}

QCoro::Task<void> PlayerScreenModel::playNumber(std::int64_t number) {
  QPointer<PlayerScreenModel> self(this);
  const auto repository = container_->read(channelRepositoryProvider);
  const std::optional<Channel> channel = co_await repository->getByNumber(number);
  if (!self || !shown() || !channel) co_return;
  const ParentalLock lock = readParentalLock(*container_);
  if (lock.hides(*channel)) co_return;
  pendingZap_.reset();
  detach(session().playChannel(*channel), lcPlayer());
}

void PlayerScreenModel::onSessionChanged() {
  const PlayerSessionState& state = sessionState();
  const NowPlayingChannel* playing = playingChannel(state);
  if (playing && playing->channel.id != channelId_) {
    channelId_ = playing->channel.id;
    if (pendingZap_ == channelId_) pendingZap_.reset();
    if (shown()) showOverlayForChannel();
  }
  const bool nowPaused = state.playerState.status == PlaybackStatus::paused;
  if (nowPaused != wasPaused_) {
    wasPaused_ = nowPaused;
    // Paused: the controls show and stay; playing again: they hide in time.
    if (nowPaused && shown()) showOverlay();
    if (!nowPaused && overlayVisible_ && shown()) scheduleHide();
  }
  tracks_->refresh(state.playerState);
  viewport_->setVideoSize(QSizeF(state.playerState.videoWidth, state.playerState.videoHeight));
  const bool channel = isChannel();
  viewport_->setHandlers(VideoViewportModel::Handlers{
      [this] { toggleOverlay(); },
      channel ? std::nullopt : std::optional<std::function<void(int)>>([this](int side) {
        seekBy(static_cast<int>((side < 0 ? kSeekBack : kSeekForward).count()));
      }),
      channel ? std::optional<std::function<void(double)>>([this](double velocity) {
        // Downwards steps back, upwards steps on.
        detach(zapChannel(velocity >= 0 ? -1 : +1), lcPlayer());
      })
              : std::nullopt,
      [this] { showOverlay(); }});
  overlay_->refresh();
  maybeAutoplayNext();
  emit changed();
}

void PlayerScreenModel::onDisplayChanged() {
  const VideoDisplayState& display = container_->read(videoDisplayProvider);
  viewport_->setDisplay(display);
  overlay_->refresh();
  if (display.fullscreen != lastFullscreen_) {
    lastFullscreen_ = display.fullscreen;
    applyFullscreen(display.fullscreen);
  }
  emit changed();
}

void PlayerScreenModel::applyFullscreen(bool fullscreen) {
  fullscreenApplied_ = fullscreen;
  if (windowService_) detach(windowService_->setFullScreen(fullscreen), lcPlayer());
}

void PlayerScreenModel::maybeAutoplayNext() {
  const PlayerSessionState& state = sessionState();
  if (autoplayLookup_ || state.playerState.status != PlaybackStatus::ended || !state.nowPlaying) return;
  const auto* episode = std::get_if<NowPlayingEpisode>(&state.nowPlaying->kind());
  if (!episode) return;
  if (!container_->read(settingsProvider).autoPlayNextEpisode || episode->episode.id == episodeWithoutNext_) {
    emit autoplayDecided(false);
    return;
  }
  autoplayLookup_ = true;
  detach(autoplayNext(episode->episode, episode->seriesName), lcPlayer());
}

QCoro::Task<void> PlayerScreenModel::autoplayNext(Episode episode, std::optional<std::string> seriesName) {
  QPointer<PlayerScreenModel> self(this);
  const auto repository = container_->read(vodRepositoryProvider);
  // A later turn of the event loop, not inside the state notification.
  co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  if (!self) co_return;
  const std::string endedId = episode.id;
  // Tasks are made before they are awaited (GCC 12 argument temporaries).
  auto lookup = repository->getNextEpisode(std::move(episode));
  const std::optional<Episode> next = co_await std::move(lookup);
  if (!self) co_return;
  if (!next || !shown()) {
    autoplayLookup_ = false;
    // The ended state stays, however often the engine reports it again.
    if (!next) episodeWithoutNext_ = endedId;
    emit autoplayDecided(false);
    co_return;
  }
  // Until the next episode is opened, the one that ended is still reported.
  auto playing = session().playEpisode(*next, std::move(seriesName));
  co_await std::move(playing);
  if (!self) co_return;
  autoplayLookup_ = false;
  emit autoplayDecided(true);
}

int PlayerScreenModel::playerRouteCount() const {
  const auto& router = container_->read(routerProvider);
  if (!router) return 0;
  const auto& entries = router->entries();
  return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                        [](const RouteMatch& m) { return m.location == kPlayerRoute; }));
}

void PlayerScreenModel::onRouterChanged() {
  if (popped_ || routeCount_ == 0 || playerRouteCount() >= routeCount_) return;
  // The pop guard: however the route went, the session stops.
  popped_ = true;
  hideTimer_.stop();
  numberTimer_.dispose();
  sleepTimer_->stop();
  detach(session().stop(), lcPlayer());
}

}  // namespace kelv
