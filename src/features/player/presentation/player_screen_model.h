#pragma once

#include "core/platform/wake_lock.h"
#include "core/state/qml_container.h"
#include "core/utils/debouncer.h"
#include "features/player/application/player_session_state.h"
#include "features/player/domain/media_player_service.h"
#include "features/player/presentation/number_entry.h"
#include "features/player/presentation/player_overlay_model.h"
#include "features/player/presentation/widgets/track_selector_model.h"
#include "features/player/presentation/widgets/video_viewport_model.h"
#include "shared/widgets/popups/option_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace kelv {

class DesktopWindowService;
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
// commands, zaps through the live channel list, takes typed channel numbers,
// shows and hides the overlay, runs the sleep timer, keeps the window's full
// screen in step with the display state, keeps the screen awake, plays the
// next episode, and stops the session once its route is popped.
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
  [[nodiscard]] QString numberText() const { return numberEntry_.text(); }
  [[nodiscard]] bool sleepRunning() const noexcept { return sleepEnd_.has_value(); }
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
  [[nodiscard]] OptionListModel* sleepOptions() { return &sleepOptions_; }
  [[nodiscard]] QQuickItem* page() const { return page_; }
  void setPage(QQuickItem* page);

  [[nodiscard]] state::Container& container() const noexcept { return *container_; }
  [[nodiscard]] PlayerSessionController& session() const;
  [[nodiscard]] const PlayerSessionState& sessionState() const;
  // Shown from construction until the route is popped.
  [[nodiscard]] bool shown() const noexcept { return !popped_; }

  // Key-down events of the page; true when handled.
  Q_INVOKABLE bool handleKey(int key, int modifiers, const QString& text, bool autoRepeat);
  // An arrow key no control took moves the focus to the previous or next
  // control of the page; true when it moved.
  Q_INVOKABLE bool moveFocus(int key, bool mirrored = false);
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
  void sleepDialogRequested();
  void tracksRequested();
  void diagnosticsRequested();
  // A short message for the page to show briefly.
  void notice(const QString& text);
  // An ended episode was dealt with: the next one was opened, or the ended
  // state stays (the setting is off, or there is no next episode).
  void autoplayDecided(bool playsNext);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void attachWindow(QQuickWindow* window);
  void scheduleHide();
  // A zap or another channel change shows the overlay without taking Up and
  // Down from zapping.
  void showOverlayForChannel();
  // Tab, Left, Right or a click: the user works the overlay's controls.
  void engageControls();
  [[nodiscard]] bool paused() const;
  [[nodiscard]] bool keyboardOutsidePage(QQuickItem* focused) const;
  void onSessionChanged();
  void onDisplayChanged();
  void onRouterChanged();
  void onNumericInput(QChar digit);
  void onNumberTimer();
  QCoro::Task<void> playNumber(std::int64_t number);
  void maybeAutoplayNext();
  QCoro::Task<void> autoplayNext(Episode episode, std::optional<std::string> seriesName);
  void applyFullscreen(bool fullscreen);
  void setVolume(double volume);
  [[nodiscard]] int playerRouteCount() const;

  // What both constructors share; the container comes with attach().
  PlayerScreenModel(PlayerScreenTiming timing, PlayerScreenTimers timers, QObject* parent);
  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  PlayerScreenTiming timing_;
  std::shared_ptr<DesktopWindowService> windowService_;
  std::unique_ptr<platform::WakeLockHold> wakeLock_;
  std::unique_ptr<PlayerOverlayModel> overlay_;
  std::unique_ptr<TrackSelectorModel> tracks_;
  std::unique_ptr<VideoViewportModel> viewport_;
  OptionListModel sleepOptions_;
  std::vector<state::Subscription> subscriptions_;
  QMetaObject::Connection routerConnection_;
  QPointer<QQuickItem> page_;
  QPointer<QQuickWindow> window_;

  bool overlayVisible_ = true;
  bool overlayPassive_ = false;
  int openMenus_ = 0;
  bool wasPaused_ = false;
  // The playing channel as last seen, and the one the last zap asked for
  // while the session has not reached it yet: quick presses step on from it.
  std::string channelId_;
  std::optional<std::string> pendingZap_;
  QPointF lastPointer_{-1, -1};
  QTimer hideTimer_;
  NumberEntry numberEntry_;
  Debouncer numberTimer_;
  // The next episode is being looked up or opened; the episode found to have
  // no next one, so that its ended state repeated is not looked up again.
  bool autoplayLookup_ = false;
  std::string episodeWithoutNext_;
  bool fullscreenApplied_ = false;
  bool lastFullscreen_ = false;
  std::unique_ptr<Debouncer::Timer> sleepTimer_;
  std::optional<std::chrono::system_clock::time_point> sleepEnd_;
  bool firstFrameDone_ = false;
  int routeCount_ = 0;
  bool popped_ = false;
};

}  // namespace kelv
