/*
 * Connects the multi-screen page to the multi-screen controller held in the state container.
 * attach must run before any other call. It listens to the controller and the settings, creates
 * the channel picker and the wake lock, and pauses or resumes playback when the app is hidden or
 * shown again. Each controller change triggers refresh, which turns the session, the runtime state
 * and the grid size into tile rows. Key, mouse and menu handlers turn input into controller calls.
 * Full screen, the bandwidth warning and the pending channel pick are kept here.
 */
#include "features/multiscreen/presentation/multi_screen_view_model.h"

#include "core/async/detach.h"
#include "core/platform/platform_providers.h"
#include "data/datasources/local/store_providers.h"
#include "features/ads/application/player_visible.h"
#include "features/multiscreen/application/multi_screen_controller.h"
#include "features/multiscreen/domain/multi_screen_layout.h"
#include "features/multiscreen/multiscreen_log.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"

#include <QGuiApplication>

namespace kelv {

namespace {

// Tiles smaller than this draw their compact form.
constexpr double kCompactWidth = 260;
constexpr double kCompactHeight = 150;
// Volume change per wheel event, up or down, however far the wheel turned.
constexpr double kWheelStep = 0.05;

std::optional<int> layoutCount(int key) {
  // Digit keys 1 to 8 choose that many slots. Example: Key_3 minus Key_0 gives 3.
  if (key >= Qt::Key_1 && key <= Qt::Key_8) return key - Qt::Key_0;
  return std::nullopt;
}

}  // namespace

// This constructor attaches no container, so attach must follow before any state is read.
MultiScreenViewModel::MultiScreenViewModel(QObject* parent) : QObject(parent), tiles_(this) {}

MultiScreenViewModel::MultiScreenViewModel(state::Container& container, QObject* parent)
    : MultiScreenViewModel(parent) {
  attach(container);
}

void MultiScreenViewModel::attach(state::Container& container) {
  container_ = &container;
  wakeLock_.emplace(container.read(wakeLockProvider));
  picker_.emplace(container, this);
  // keepAlive_ holds the controller subscription, and each change re-runs refresh. Settings
  // changes only notify QML through stateChanged.
  keepAlive_ = container_->listen(multiScreenControllerProvider, [this] { refresh(); });
  settingsWatch_ = container_->listen(settingsProvider, [this] { emit stateChanged(); });
  // A desktop window is inactive whenever another window has the focus: only
  // hiding or suspending the app silences the tiles.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive && backgrounded_) {
      backgrounded_ = false;
      setForeground(true);
    } else if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) {
      backgrounded_ = true;
      setForeground(false);
    }
  });
  // Fills the tiles from the current state before any change arrives.
  refresh();
}

MultiScreenViewModel::~MultiScreenViewModel() {
  try {
    // Only a page that marked the player visible in initialize clears the flag.
    if (initialized_) container_->set(playerVisibleProvider, false);
  } catch (...) {
    // Nothing to undo: the flag only tells others the player is gone.
  }
  if (fullScreen_) {
    try {
      // Full screen is left only if this page entered it; the call is detached, so the destructor
      // does not wait for it.
      detach(container_->read(desktopWindowProvider)->setFullScreen(false), lcMultiscreen());
    } catch (const std::exception&) {
      // No window service (tests without a host): nothing to restore.
    }
  }
}

MultiScreenController& MultiScreenViewModel::controller() {
  return container_->notifier(multiScreenControllerProvider);
}

const MultiScreenState& MultiScreenViewModel::state() const {
  return container_->read(multiScreenControllerProvider);
}

void MultiScreenViewModel::setGridSize(QSizeF size) {
  if (size == gridSize_) return;
  gridSize_ = size;
  emit gridSizeChanged();
  refresh();
}

std::vector<QRectF> MultiScreenViewModel::currentRects() const {
  const auto& s = state();
  // A maximised slot fills the grid as the only rectangle. A maximised index at or past the slot
  // count is ignored.
  if (s.maximizedIndex && *s.maximizedIndex < s.session.slotCount()) return {QRectF(0, 0, 1, 1)};
  return MultiScreenLayout::slotRects(s.session.slotCount(), gridSize_);
}

bool MultiScreenViewModel::compact() const {
  const auto rects = currentRects();
  // A maximised tile is never compact, whatever the grid size.
  if (rects.size() == 1 && state().maximizedIndex) return false;
  const QRectF first = rects.front();
  // Rects are normalised, so they are scaled by the grid size. Example: a first rect 0.5 wide in a
  // 480 px wide grid is 240 px, under 260, so the tiles are compact.
  return first.width() * gridSize_.width() < kCompactWidth ||
         first.height() * gridSize_.height() < kCompactHeight;
}

int MultiScreenViewModel::slotCount() const { return state().session.slotCount(); }
int MultiScreenViewModel::selectedIndex() const { return state().session.selectedIndex(); }
bool MultiScreenViewModel::moving() const { return state().moveSource.has_value(); }
bool MultiScreenViewModel::multipleAudio() const {
  return state().session.audioMode() == MultiScreenAudioMode::multiple;
}
double MultiScreenViewModel::masterVolume() const { return state().session.masterVolume(); }
int MultiScreenViewModel::quality() const { return static_cast<int>(state().session.quality()); }
bool MultiScreenViewModel::rememberLayout() const {
  return container_->read(settingsProvider).rememberMultiScreenLayout;
}

void MultiScreenViewModel::refresh() {
  const auto& s = state();
  const auto& session = s.session;
  // Uses the same bound on the maximised index as currentRects.
  const bool maximized = s.maximizedIndex && *s.maximizedIndex < session.slotCount();
  const auto rects = MultiScreenLayout::slotRects(session.slotCount(), gridSize_);
  const MultiScreenController& ctrl = container_->notifier(multiScreenControllerProvider);
  std::vector<TileRow> rows;
  for (const auto& slot : session.slotList()) {
    const int i = slot.index;
    const Channel* channel = s.channelAt(i);
    const SlotRuntime runtime = s.runtimeAt(i);
    TileRow row;
    row.slotIndex = i;
    row.hasChannel = channel != nullptr;
    row.channelName = channel ? QString::fromStdString(channel->name) : QString();
    row.muted = slot.muted;
    row.volume = slot.volume;
    row.loading = runtime.isLoading();
    row.failed = runtime.failed();
    row.selected = i == session.selectedIndex();
    // While a move is pending, every tile except its source is a drop target.
    row.moveTarget = s.moveSource && *s.moveSource != i;
    row.maximized = maximized && *s.maximizedIndex == i;
    row.shown = !maximized || row.maximized;
    row.player = ctrl.playerAt(i);
    // rects is looked up by the slot's index, so that index must lie below slotCount.
    row.rect = row.maximized ? QRectF(0, 0, 1, 1) : rects[static_cast<std::size_t>(i)];
    const auto& texts = L10n::current();
    // Labels count from one: slot 0 reads as tile 1.
    row.accessibleName = channel ? texts.tileWithChannel(i + 1, row.channelName) : texts.tileLabel(i + 1);
    rows.push_back(std::move(row));
  }
  // update diffs the rows, so unchanged tiles keep their delegates and players.
  tiles_.update(std::move(rows));
  emit stateChanged();
}

void MultiScreenViewModel::initialize() {
  // Runs once per view model. The session restore is detached, and a failure is only logged.
  if (initialized_) return;
  initialized_ = true;
  container_->set(playerVisibleProvider, true);
  detach(controller().initialize(), lcMultiscreen(), QStringLiteral("session restore failed"));
}

// Returns whether the page used the key.
bool MultiScreenViewModel::pageKey(int key) {
  if (const auto count = layoutCount(key)) {
    setLayout(*count);
    return true;
  }
  if (key == Qt::Key_F11 || key == Qt::Key_F) {
    toggleFullScreen();
    return true;
  }
  return false;
}

void MultiScreenViewModel::back() {
  const auto& s = state();
  // Back undoes one level at a time. It first ends a maximise, then cancels a move. If neither is
  // active, it leaves the page, or exits full screen first when full screen is on.
  if (s.maximizedIndex) {
    controller().toggleMaximize(*s.maximizedIndex);
  } else if (s.moveSource) {
    controller().cancelMove();
  } else if (!fullScreen_) {
    leave();
  } else {
    toggleFullScreen();
  }
}

bool MultiScreenViewModel::arrowKey(int key) {
  int dx = 0;
  int dy = 0;
  switch (key) {
    case Qt::Key_Left:
      dx = -1;
      break;
    case Qt::Key_Right:
      dx = 1;
      break;
    case Qt::Key_Up:
      dy = -1;
      break;
    case Qt::Key_Down:
      dy = 1;
      break;
    default:
      return false;
  }
  const auto& s = state();
  const auto rects = currentRects();
  // While one slot is maximised its rectangle is the only one: index 0.
  const int from = rects.size() == 1 ? 0 : s.session.selectedIndex();
  const auto next = MultiScreenLayout::neighbour(rects, from, dx, dy);
  // At an edge nothing is selected. The key still counts as handled, except Up, which is reported
  // unhandled so it can pass on.
  if (!next) return key != Qt::Key_Up;
  controller().select(*next);
  // Lets QML move the keyboard focus to the newly selected tile.
  emit focusTile(*next);
  return true;
}

bool MultiScreenViewModel::tileKey(int index, int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
    case Qt::Key_Space:
      activate(index);
      return true;
    case Qt::Key_Menu:
    case Qt::Key_M:
      controller().select(index);
      emit menuRequested(index);
      return true;
    case Qt::Key_VolumeMute:
      toggleMute(index);
      return true;
    default:
      return false;
  }
}

void MultiScreenViewModel::tileFocused(int index) {
  // A pending move completes on the tile the keyboard comes to, as it does
  // on the tile an arrow selects.
  if (index != selectedIndex()) controller().select(index);
}

void MultiScreenViewModel::setLayout(int count) {
  controller().setLayout(count);
  // Choosing four or more slots shows the bandwidth warning until the user opts out.
  if (count >= 4 && !container_->read(settingsProvider).multiScreenBandwidthWarningShown) {
    bandwidthWarning_ = true;
    emit stateChanged();
  }
}

void MultiScreenViewModel::focusSelected() { emit focusTile(selectedIndex()); }

void MultiScreenViewModel::closeBandwidthWarning(bool dontShowAgain) {
  bandwidthWarning_ = false;
  if (dontShowAgain) {
    container_->notifier(settingsProvider).update([](const AppSettings& settings) {
      return settings.copyWith({.multiScreenBandwidthWarningShown = true});
    });
  }
  emit stateChanged();
}

void MultiScreenViewModel::activate(int index, bool byMouse) {
  controller().select(index);
  // A slot with a channel shows its controls on a click or toggles them from the keyboard; an
  // empty slot opens the picker.
  if (state().channelAt(index)) {
    if (byMouse) {
      emit controlsShown(index);
    } else {
      emit controlsToggled(index);
    }
  } else {
    pickChannel(index);
  }
}

void MultiScreenViewModel::pickChannel(int index) {
  if (index < 0 || index >= slotCount()) return;
  // pickingFor_ holds the target slot until choosePicked uses it.
  pickingFor_ = index;
  picker_->open(state().session.slot(index).channelId);
  emit pickRequested(index);
}

void MultiScreenViewModel::choosePicked(int row) {
  // exchange clears the pending slot even when the row is invalid, so a stale pick can never
  // assign a channel later.
  const auto index = std::exchange(pickingFor_, std::nullopt);
  auto channel = picker_->channelAt(row);
  if (!index || !channel) return;
  detach(controller().assignChannel(*index, std::move(*channel)), lcMultiscreen());
}

void MultiScreenViewModel::wheel(int index, double angleDeltaY) {
  if (!state().channelAt(index)) return;
  const double step = angleDeltaY > 0 ? kWheelStep : -kWheelStep;
  const auto& slot = state().session.slot(index);
  // Scrolling up on a muted tile unmutes it first. The volume is then read from state() again,
  // after the unmute has been applied. Example: 0.50 plus one step up gives 0.55.
  if (slot.muted && step > 0) controller().setMuted(index, false);
  controller().setVolume(index, state().session.slot(index).volume + step);
}

QVariantList MultiScreenViewModel::tileMenu(int index) const {
  const auto& s = state();
  if (index < 0 || index >= s.session.slotCount()) return {};
  const auto& texts = L10n::current();
  const bool hasChannel = s.channelAt(index) != nullptr;
  const bool muted = s.session.slot(index).muted;
  QVariantList entries;
  const auto add = [&entries](const char* id, const char* glyph, const QString& label) {
    entries.push_back(QVariantMap{{QStringLiteral("id"), QString::fromLatin1(id)},
                                  {QStringLiteral("glyph"), QString::fromLatin1(glyph)},
                                  {QStringLiteral("label"), label}});
  };
  // Change is always offered. Mute, maximise and close appear only for a slot with a channel, and
  // move only when there is more than one slot.
  add("change", "swap", hasChannel ? texts.changeChannel() : texts.addChannel());
  if (hasChannel) {
    add("mute", muted ? "volume_up" : "volume_off", muted ? texts.unmute() : texts.mute());
    add("maximize", "open_in_full", s.maximizedIndex == index ? texts.exitMaximize() : texts.maximize());
  }
  if (s.session.slotCount() > 1) add("move", "move", texts.moveTile());
  if (hasChannel) add("close", "close", texts.close());
  return entries;
}

void MultiScreenViewModel::menuChosen(int index, const QString& id) {
  if (index < 0 || index >= slotCount()) return;
  if (id == QLatin1String("change")) {
    pickChannel(index);
  } else if (id == QLatin1String("mute")) {
    toggleMute(index);
  } else if (id == QLatin1String("maximize")) {
    toggleMaximize(index);
  } else if (id == QLatin1String("move")) {
    beginMove(index);
  } else if (id == QLatin1String("close")) {
    clearSlot(index);
  }
}

void MultiScreenViewModel::toggleMute(int index) { controller().toggleMute(index); }
void MultiScreenViewModel::setVolume(int index, double volume) { controller().setVolume(index, volume); }
void MultiScreenViewModel::toggleMaximize(int index) { controller().toggleMaximize(index); }
void MultiScreenViewModel::beginMove(int index) { controller().beginMove(index); }
void MultiScreenViewModel::cancelMove() { controller().cancelMove(); }
void MultiScreenViewModel::clearSlot(int index) { controller().clearSlot(index); }
void MultiScreenViewModel::retry(int index) { detach(controller().retry(index), lcMultiscreen()); }
void MultiScreenViewModel::swap(int from, int to) { controller().swap(from, to); }
bool MultiScreenViewModel::dropTile(int from, int to) {
  // Dropping a tile on itself or outside the grid changes nothing and returns false.
  if (from == to || from < 0 || to < 0 || from >= slotCount() || to >= slotCount()) return false;
  controller().swap(from, to);
  return true;
}

void MultiScreenViewModel::setMasterVolume(double volume) { controller().setMasterVolume(volume); }
void MultiScreenViewModel::setMultipleAudio(bool multiple) {
  controller().setAudioMode(multiple ? MultiScreenAudioMode::multiple : MultiScreenAudioMode::single);
}
void MultiScreenViewModel::setQuality(int quality) {
  // quality is the StreamQuality value as an int, from 0 (auto) to 3 (high); any other value is
  // ignored.
  if (quality < 0 || quality > static_cast<int>(StreamQuality::high)) return;
  controller().setQuality(static_cast<StreamQuality>(quality));
}
void MultiScreenViewModel::muteAll() { controller().muteAll(); }

void MultiScreenViewModel::toggleRemember() {
  const bool wasOn = rememberLayout();
  container_->notifier(settingsProvider).update([wasOn](const AppSettings& settings) {
    return settings.copyWith({.rememberMultiScreenLayout = !wasOn});
  });
  // Turning remembering off also deletes the saved session.
  if (wasOn) detach(controller().forgetSession(), lcMultiscreen());
}

void MultiScreenViewModel::toggleFullScreen() {
  // The flag flips before the window call, so QML updates at once. Without a window service it
  // stays flipped, and only a warning is logged.
  fullScreen_ = !fullScreen_;
  emit stateChanged();
  try {
    detach(container_->read(desktopWindowProvider)->setFullScreen(fullScreen_), lcMultiscreen());
  } catch (const std::exception&) {
    AppLogger::instance().warning(lcMultiscreen(), QStringLiteral("no window service for full screen"));
  }
}

void MultiScreenViewModel::leave() {
  auto router = container_->read(routerProvider);
  // With nothing to pop, it goes to the live route instead.
  if (router->canPop()) {
    router->pop();
  } else {
    router->go(QStringLiteral("/live"));
  }
}

void MultiScreenViewModel::setForeground(bool foreground) {
  // Pausing or resuming every slot runs detached; errors are only logged.
  detach(foreground ? controller().resumeAll() : controller().pauseAll(), lcMultiscreen());
}

}  // namespace kelv
