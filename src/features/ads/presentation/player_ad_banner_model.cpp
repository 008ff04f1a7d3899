/*
 * Drives the player-overlay banner with one single-shot timer whose firing runs tryShow. When the
 * placement decision refuses, tryShow reschedules after the retry delay; otherwise it starts a
 * coroutine load that borrows an inline ad from the ad manager. With no explicit delay, the wait
 * comes from the scheduler, fed the last dismissal time from the settings store, the clock and the
 * session start. A held ad is given back on dismissal, on destruction, or when the decision
 * listener sees the placement refused; every case but destruction schedules a new try.
 */
#include "features/ads/presentation/player_ad_banner_model.h"

#include "core/async/detach.h"
#include "core/state/app_container.h"
#include "core/theme/app_theme.h"
#include "core/utils/iso_date_time.h"
#include "data/datasources/local/store_providers.h"
#include "features/ads/ads_log.h"
#include "features/ads/application/ad_manager.h"
#include "features/ads/application/ad_providers.h"

#include <algorithm>
#include <cmath>

namespace kelv {
namespace {

// Upper bound on the width asked of the ad manager, in the same units as screenWidth.
constexpr int kMaxWidth = 728;

}  // namespace

PlayerAdBannerModel::PlayerAdBannerModel(QObject* parent)
    : PlayerAdBannerModel(state::appContainer(), PlayerBannerScheduler{}, parent) {}

// sessionStart_ is declared after now_, so the clock is already set when it is called here; the
// constructor ends by scheduling the first try.
PlayerAdBannerModel::PlayerAdBannerModel(state::Container& container, PlayerBannerScheduler scheduler,
                                         QObject* parent)
    : QObject(parent),
      container_(&container),
      scheduler_(scheduler),
      now_(container.read(adClockProvider)),
      sessionStart_(now_()) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &PlayerAdBannerModel::tryShow);
  // Acts only when an ad is held and the decision has turned to refused; the next try then waits
  // the retry delay, not the show delay.
  subscriptions_.push_back(container_->listen(adDecisionProvider(AdPlacement::playerOverlay), [this] {
    if (!ad_ || container_->read(adDecisionProvider(AdPlacement::playerOverlay)).allowed) return;
    releaseAd();
    schedule(scheduler_.retryDelay);
  }));
  schedule();
}

// Subscriptions go first so the decision listener cannot fire during teardown, and the timer is
// stopped so tryShow cannot run; no new try is scheduled.
PlayerAdBannerModel::~PlayerAdBannerModel() {
  subscriptions_.clear();
  timer_.stop();
  releaseAd();
}

QVariantMap PlayerAdBannerModel::ad() const { return ad_ ? ad_->view() : QVariantMap(); }

std::optional<std::chrono::milliseconds> PlayerAdBannerModel::pendingDelay() const {
  if (!timer_.isActive()) return std::nullopt;
  return std::chrono::milliseconds(timer_.interval());
}

// Stopping first means at most one try is ever pending.
void PlayerAdBannerModel::schedule(std::optional<std::chrono::milliseconds> delay) {
  timer_.stop();
  timer_.start(delay ? *delay : scheduler_.delayUntilShow(lastDismissed(), now_(), sessionStart_));
}

// A missing key or text that does not parse both mean no earlier dismissal.
std::optional<UtcTime> PlayerAdBannerModel::lastDismissed() const {
  const auto text = container_->read(settingsStoreProvider)->readRaw(kDismissedKey);
  return text ? parseIsoDateTime(*text) : std::nullopt;
}

// While loading or holding an ad this returns without touching the timer.
void PlayerAdBannerModel::tryShow() {
  if (loading_ || ad_) return;
  timer_.stop();
  if (!container_->read(adDecisionProvider(AdPlacement::playerOverlay)).allowed) {
    schedule(scheduler_.retryDelay);
    return;
  }
  detach(load(), lcAds());
}

QCoro::Task<void> PlayerAdBannerModel::load() {
  loading_ = true;
  std::weak_ptr<bool> alive = alive_;
  AdManager& manager = container_->notifier(adManagerProvider);
  // Width is the screen width minus 32, clamped to 0..728 and rounded: 400 gives 368, 1000 gives
  // 728, 20 gives 0.
  lastWidth_ = static_cast<int>(std::lround(std::clamp(screenWidth_ - 32, 0.0, double(kMaxWidth))));
  // The banner sits over the player, so it always uses dark-theme colours: black background, white
  // text, a 70% white variant and the dark theme's primary pair.
  const ThemeColors colors = AppTheme::dark().colors;
  QColor variant(Qt::white);
  variant.setAlphaF(0.7F);
  const NativeAdTheme theme{Qt::black, Qt::white, variant, colors.primary, colors.onPrimary};
  std::shared_ptr<LoadedAd> ad;
  try {
    auto loaded = manager.loadInline(AdPlacement::playerOverlay, theme, lastWidth_);
    ad = co_await std::move(loaded);
  } catch (...) {  // a failed load is no fill
    ad = nullptr;
  }
  // An expired flag means the model was destroyed during the await; the ad goes straight back to
  // the manager and no member is touched.
  if (alive.expired()) {
    if (ad) manager.release(ad);
    co_return;
  }
  loading_ = false;
  if (!ad) {
    schedule(scheduler_.retryDelay);
    co_return;
  }
  ad_ = std::move(ad);
  emit adChanged();
}

// The dismissal time is written in a detached task, and the next try waits the dismissal
// cool-down.
void PlayerAdBannerModel::dismiss() {
  detach(container_->read(settingsStoreProvider)->writeRaw(kDismissedKey, formatIsoUtc(now_())), lcAds());
  releaseAd();
  schedule(scheduler_.dismissCooldown);
}

// ad_ is cleared before the release so shown() is already false, and nothing is emitted when no ad
// was held.
void PlayerAdBannerModel::releaseAd() {
  auto ad = std::exchange(ad_, nullptr);
  if (!ad) return;
  container_->notifier(adManagerProvider).release(ad);
  emit adChanged();
}

}  // namespace kelv
