#pragma once

#include "core/state/qml_container.h"
#include "core/utils/debouncer.h"
#include "features/player/application/player_session_state.h"
#include "features/player/domain/media_player_service.h"
#include "features/player/presentation/player_channel_zapper.h"
#include "features/player/presentation/player_episode_autoplay.h"
#include "features/player/presentation/player_overlay_model.h"
#include "features/player/presentation/player_page_input.h"
#include "features/player/presentation/player_route_watch.h"
#include "features/player/presentation/player_sleep_timer.h"
#include "features/player/presentation/player_window_sync.h"
#include "features/player/presentation/widgets/track_selector_model.h"
#include "features/player/presentation/widgets/video_viewport_model.h"
#include "shared/widgets/popups/option_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQuickItem>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

namespace kelv {

class PlayerSessionController;

// The player page's timers (tests shorten them).
struct PlayerScreenTiming {
  std::chrono::milliseconds hideDelay{4000};
  std::chrono::milliseconds numberDelay{1600};
  std::chrono::milliseconds minute{60000};
};

// Timers a test fires by hand; a Qt timer each where null.
struct PlayerScreenTimers {
  std::unique_ptr<Debouncer::Timer> number;
  std::unique_ptr<Debouncer::Timer> sleep;
};

// The full-window player page: turns keys into session, engine and display
// commands, shows and hides the overlay, and stops the session once its route
// is popped. Its parts zap and take channel numbers, run the sleep timer, keep
// the window in step and awake, and play the next episode.
class PlayerScreenModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(bool overlayVisible READ overlayVisible NOTIFY changed)
  Q_PROPERTY(QString numberText READ numberText NOTIFY changed)
  Q_PROPERTY(bool sleepRunning READ sleepRunning NOTIFY changed)
  Q_PROPERTY(bool channel READ isChannel NOTIFY changed)
  Q_PROPERTY(bool live READ isLive NOTIFY changed)
  Q_PROPERTY(bool showSpinner READ showSpinner NOTIFY changed)
  Q_PROPERTY(bool showRetryBanner READ showRetryBanner NOTIFY changed)
  Q_PROPERTY(QString retryText READ retryText NOTIFY changed)
  Q_PROPERTY(bool showError READ showError NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(int bannerOffset READ bannerOffset NOTIFY changed)
  Q_PROPERTY(kelv::MediaPlayerService* player READ player CONSTANT)
  Q_PROPERTY(kelv::PlayerOverlayModel* overlay READ overlay CONSTANT)
  Q_PROPERTY(kelv::TrackSelectorModel* tracks READ tracks CONSTANT)
  Q_PROPERTY(kelv::VideoViewportModel* viewport READ viewport CONSTANT)
  Q_PROPERTY(kelv::OptionListModel* sleepOptions READ sleepOptions CONSTANT)
  // The page's root item: keys pressed while the focus is inside it reach
  // the key map before the focused control.
  Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY pageChanged)
  // The layer of its controls: while it is hidden, a click where a control
  // sits only shows it.
  Q_PROPERTY(QQuickItem* controls READ controls WRITE setControls NOTIFY controlsChanged)

 public:
  static constexpr std::chrono::milliseconds kSeekBack{-10000};
  static constexpr std::chrono::milliseconds kSeekForward{30000};
  static constexpr int kBannerOffset = 150;

  // In the app's container.
  explicit PlayerScreenModel(QObject* parent = nullptr);
  PlayerScreenModel(state::Container& container, PlayerScreenTiming timing, PlayerScreenTimers timers = {},
                    QObject* parent = nullptr);
  ~PlayerScreenModel() override;

  [[nodiscard]] bool overlayVisible() const noexcept { return overlayVisible_; }
  // The overlay's hiding is still to come (its timer runs).
  [[nodiscard]] bool hideScheduled() const { return hideTimer_.isActive(); }
  [[nodiscard]] QString numberText() const { return zapper_->numberText(); }
  [[nodiscard]] bool sleepRunning() const noexcept { return sleep_.running(); }
  [[nodiscard]] bool isChannel() const;
  // A live channel: not a catch-up replay, and its stream not an ordinary
  // file (no seeking, no end), as the engine tells.
  [[nodiscard]] bool isLive() const;
  // Waiting for the stream: it opens, buffers or is opened again.
  [[nodiscard]] bool showSpinner() const;
  [[nodiscard]] bool showRetryBanner() const;
  [[nodiscard]] QString retryText() const;
  [[nodiscard]] bool showError() const;
  // Why the error view shows: the stream never opened, or it stopped.
  [[nodiscard]] QString errorText() const;
  [[nodiscard]] int bannerOffset() const;
  [[nodiscard]] MediaPlayerService* player() const;
  [[nodiscard]] PlayerOverlayModel* overlay() const { return overlay_.get(); }
  [[nodiscard]] TrackSelectorModel* tracks() const { return tracks_.get(); }
  [[nodiscard]] VideoViewportModel* viewport() const { return viewport_.get(); }
  [[nodiscard]] OptionListModel* sleepOptions() { return sleep_.options(); }
  [[nodiscard]] QQuickItem* page() const { return input_ ? input_->page() : nullptr; }
  void setPage(QQuickItem* page);
  [[nodiscard]] QQuickItem* controls() const;
  void setControls(QQuickItem* controls);

  [[nodiscard]] state::Container& container() const noexcept { return *container_; }
  [[nodiscard]] PlayerSessionController& session() const;
  [[nodiscard]] const PlayerSessionState& sessionState() const;
  // Shown from construction until the route is popped.
  [[nodiscard]] bool shown() const noexcept { return !route_ || !route_->popped(); }

  // Key-down events of the page; true when handled.
  Q_INVOKABLE bool handleKey(int key, int modifiers, const QString& text, bool autoRepeat);
  Q_INVOKABLE void showOverlay();
  Q_INVOKABLE void toggleOverlay();
  // A menu, dialog or sheet of the page closed: while the overlay still
  // shows, Up and Down zap again until the user moves into its controls.
  Q_INVOKABLE void popupClosed();
  // A menu of the overlay opened or closed: the controls it came from show
  // for as long as it is open.
  Q_INVOKABLE void menuOpened();
  Q_INVOKABLE void menuClosed();
  Q_INVOKABLE void seekBy(int milliseconds);
  Q_INVOKABLE void exit();
  Q_INVOKABLE void retry();
  // Asks the page to open the sleep-timer chooser.
  Q_INVOKABLE void chooseSleepTimer();
  // The chooser's answer in minutes; 0 turns the timer off.
  Q_INVOKABLE void setSleepTimer(int minutes);
  // Runs once after the page's first frame (also when a window reports it).
  Q_INVOKABLE void firstFrame();

  // Zapping: +1 next, -1 previous. Completes after the channel was chosen.
  QCoro::Task<void> zapChannel(int step);

 signals:
  void changed();
  void pageChanged();
  void controlsChanged();
  void sleepDialogRequested();
  void tracksRequested();
  void diagnosticsRequested();
  // A short message for the page to show briefly.
  void notice(const QString& text);
  // An ended episode was dealt with: the next one was opened, or the ended
  // state stays (the setting is off, or there is no next episode).
  void autoplayDecided(bool playsNext);

 private:
  void scheduleHide();
  // A zap or another channel change shows the overlay without taking Up and
  // Down from zapping.
  void showOverlayForChannel();
  // Tab, Left, Right or a click: the user works the overlay's controls.
  void engageControls();
  [[nodiscard]] bool paused() const;
  void onSessionChanged();
  void onDisplayChanged();
  // The pop guard: however the route went, the session stops.
  void onRoutePopped();
  void setVolume(double volume);

  // What both constructors share; the container comes with attach().
  PlayerScreenModel(PlayerScreenTiming timing, PlayerScreenTimers timers, QObject* parent);
  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  PlayerScreenTiming timing_;
  // A test's number timer, until the zapper comes with the container.
  std::unique_ptr<Debouncer::Timer> numberTimer_;
  std::unique_ptr<PlayerOverlayModel> overlay_;
  std::unique_ptr<TrackSelectorModel> tracks_;
  std::unique_ptr<VideoViewportModel> viewport_;
  std::unique_ptr<PlayerPageInput> input_;
  PlayerSleepTimer sleep_;
  // These come with the container.
  std::unique_ptr<PlayerWindowSync> windowSync_;
  std::unique_ptr<PlayerChannelZapper> zapper_;
  std::unique_ptr<PlayerEpisodeAutoplay> autoplay_;
  std::unique_ptr<PlayerRouteWatch> route_;
  std::vector<state::Subscription> subscriptions_;

  bool overlayVisible_ = true;
  bool overlayPassive_ = false;
  int openMenus_ = 0;
  bool wasPaused_ = false;
  QTimer hideTimer_;
  bool firstFrameDone_ = false;
};

}  // namespace kelv
