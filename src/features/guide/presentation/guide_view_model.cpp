/*
 * Runs the guide page. attach takes the container, reads the guide clock, subscribes to the live
 * channel list and the guide version, and fills the channel rows. The window start is either fixed
 * at construction or reset from the clock in attach; both its local and UTC forms are kept, for
 * labels and for geometry. offset_ and viewportWidth_ are the shared scroll state: every change
 * passes through clampOffset and emits offsetChanged, which the row models follow. Playback goes
 * to the player session, and programme details go to the owned ProgramSheetModel.
 */
#include "features/guide/presentation/guide_view_model.h"

#include "core/async/detach.h"
#include "features/guide/application/guide_providers.h"
#include "features/guide/domain/guide_geometry.h"
#include "features/guide/guide_log.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "features/player/application/player_session_controller.h"
#include "features/playlists/application/playlists_controller.h"
#include "l10n/date_formats.h"
#include "routing/router_provider.h"
#include "shared/widgets/states/async_status.h"

namespace kelv {

// The start comes from the wall clock here; fixedStart_ stays false, so attach replaces it from
// the guide clock.
GuideViewModel::GuideViewModel(QObject* parent) : GuideViewModel(QDateTime::currentDateTime(), parent) {}

GuideViewModel::GuideViewModel(state::Container& container, QDateTime localNow, QObject* parent)
    : GuideViewModel(localNow.isValid() ? localNow : QDateTime::currentDateTime(), parent) {
  // Only a valid localNow fixes the start; an invalid one falls back to the current time and lets
  // attach reset it from the clock.
  fixedStart_ = localNow.isValid();
  attach(container);
}

GuideViewModel::GuideViewModel(const QDateTime& localNow, QObject* parent)
    : QObject(parent),
      channels_(this),
      windowStart_(guide::windowStartFor(localNow)),
      windowStartUtc_(guide::utcOf(windowStart_)),
      sheet_(this) {}

void GuideViewModel::attach(state::Container& container) {
  container_ = &container;
  clock_ = container.read(guideClockProvider);
  if (!fixedStart_) {
    // The clock's reading is turned into a local date-time so that the window start lands on a
    // local hour.
    windowStart_ = guide::windowStartFor(QDateTime::fromMSecsSinceEpoch(clock_().time_since_epoch().count()));
    windowStartUtc_ = guide::utcOf(windowStart_);
  }
  sheet_.setContainer(&container);
  subscriptions_.push_back(container_->listen(liveChannelsProvider, [this] { updateChannels(); }));
  // A finished guide import redraws the page; shown rows keep their lists.
  subscriptions_.push_back(container_->listen(epgVersionProvider, [this] { emit hourLabelsChanged(); }));
  updateChannels();
}

GuideViewModel::~GuideViewModel() = default;

QString GuideViewModel::status() const {
  const auto& value = container_->read(liveChannelsProvider);
  // A successful but empty list counts as the empty state rather than ready.
  return asyncStatus(value, value.hasValue() && value.value().empty());
}

bool GuideViewModel::categoryEmpty() const {
  // Only an empty list with a chosen category counts, so an empty catalogue with no category
  // selected shows the plain empty state.
  return status() == QStringLiteral("empty") && container_->read(selectedLiveCategoryProvider).has_value();
}

void GuideViewModel::updateChannels() {
  const auto& value = container_->read(liveChannelsProvider);
  // The failure is replaced on each update, so it clears once a later read succeeds; while
  // loading, the current rows stay.
  failure_ = value.hasError() ? std::make_unique<FailureInfo>(value.error()) : nullptr;
  if (value.hasValue()) channels_.setChannels(value.value());
  emit channelsChanged();
}

QStringList GuideViewModel::hourLabels() const {
  QStringList labels;
  for (int i = 0; i < guide::kHours; ++i) {
    // Labels step one hour from the local window start, e.g. a 19:00 start gives 19:00, 20:00 and
    // so on across 26 columns.
    labels << DateFormats::format(windowStart_.addSecs(i * 3600), DateFormats::kTime);
  }
  return labels;
}

void GuideViewModel::setOffset(double offset) {
  const double next = guide::clampOffset(offset, viewportWidth_);
  // Adding 1 to both sides lets qFuzzyCompare handle values at or near zero, where it cannot
  // compare directly.
  if (qFuzzyCompare(next + 1, offset_ + 1)) return;
  offset_ = next;
  emit offsetChanged();
}

void GuideViewModel::setViewportWidth(double width) {
  if (qFuzzyCompare(width + 1, viewportWidth_ + 1)) return;
  viewportWidth_ = width;
  // A new width changes the largest offset, so the current one is clamped again; offsetChanged is
  // sent even if the offset stays, because maxOffset moved.
  offset_ = guide::clampOffset(offset_, viewportWidth_);
  emit offsetChanged();
  // The first jump waits for the programme area to have a width.
  if (jumpPending_ && width > 0) {
    // The flag is cleared before jumping, so this first jump happens only once per model.
    jumpPending_ = false;
    jumpToNow();
  }
}

double GuideViewModel::maxOffset() const { return guide::maxOffset(viewportWidth_); }

double GuideViewModel::stripWidth() { return guide::kStripWidth; }
double GuideViewModel::hourWidth() { return guide::kHourWidth; }
double GuideViewModel::channelColumnWidth() { return guide::kChannelColumnWidth; }
double GuideViewModel::rowHeight() { return guide::kRowHeight; }
double GuideViewModel::rulerHeight() { return guide::kRulerHeight; }

void GuideViewModel::retry() { container_->invalidate(liveChannelsProvider); }

void GuideViewModel::goToLiveTv() { container_->read(routerProvider)->go(QStringLiteral("/live")); }

void GuideViewModel::showAllChannels() {
  container_->set(selectedLiveCategoryProvider, std::optional<std::string>());
}

void GuideViewModel::jumpToNow() {
  const UtcTime now = clock_();
  // setOffset clamps the result, so near either end of the strip the current time may sit
  // elsewhere than 120 px in.
  setOffset(guide::nowOffset(windowStartUtc_, now, viewportWidth_));
  // Told even when unchanged: the keyboard's place along the rows moved since.
  focusX_ = guide::offsetFor(windowStartUtc_, now);
  emit focusXChanged();
}

void GuideViewModel::scrollBy(double dx) { setOffset(offset_ + dx); }

void GuideViewModel::reveal(double left, double width) {
  setOffset(guide::revealOffset(offset_, left, width, viewportWidth_));
}

void GuideViewModel::playChannel(int row) {
  // A row outside the channel list is ignored.
  if (const Channel* c = channels_.channelAt(row)) play(*c);
}

void GuideViewModel::play(const Channel& channel) {
  // The play call is handed to detach with the guide's log category, and the player page is pushed
  // without waiting for it to finish.
  detach(container_->notifier(playerSessionProvider).playChannel(channel), lcGuide());
  container_->read(routerProvider)->push(QStringLiteral("/player"));
}

void GuideViewModel::showProgram(const Channel& channel, const EpgProgram& program) {
  sheet_.show(channel, program);
}

}  // namespace kelv
