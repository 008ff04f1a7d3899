/*
 * Binds one inline ad slot in QML to the ad manager. Setting a placement subscribes to the manager
 * state and to that placement's decision, and each change queues a refresh. A refresh drops ads
 * from an older generation, releases the ad when blocked, reports one impression for native ads,
 * or starts a load. A load is skipped while another runs, or when its trigger matches the last one
 * asked for unless the back-off timer has fired. Ads go back to the manager when the slot
 * deactivates, changes placement or is destroyed.
 */
#include "features/ads/presentation/ad_slot.h"

#include "core/async/detach.h"
#include "core/state/app_container.h"
#include "core/theme/app_theme.h"
#include "features/ads/application/ad_manager.h"

#include <cmath>

namespace kelv {
namespace {

const QString kTag = QStringLiteral("ads");

}  // namespace

int adSlotWidth(AdFormat format, double screenWidth) {
  // Banners are inset by 48 from the screen width, while natives use the full width. For a 390
  // screen, a banner gets 342 and a native 390. A result below 0 is clamped to 0.
  const double width = format == AdFormat::banner ? screenWidth - 48 : screenWidth;
  return static_cast<int>(std::lround(std::max(0.0, width)));
}

NativeAdTheme nativeAdTheme(bool dark) {
  const ThemeColors colors = (dark ? AppTheme::dark() : AppTheme::light()).colors;
  return {colors.surface, colors.text, colors.secondaryText, colors.primary, colors.onPrimary};
}

AdSlot::AdSlot(QObject* parent) : AdSlot(state::appContainer(), parent) {}

AdSlot::AdSlot(state::Container& container, QObject* parent) : QObject(parent), container_(&container) {
  backoff_.setSingleShot(true);
  connect(&backoff_, &QTimer::timeout, this, &AdSlot::backoffEnded);
}

AdSlot::~AdSlot() {
  // Subscriptions are cleared first, so no listener queues work while the ad is being released.
  subscriptions_.clear();
  releaseAd();
}

QString AdSlot::placement() const {
  if (!placement_) return {};
  const auto name = enumName(*placement_);
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

void AdSlot::setPlacement(const QString& name) {
  const auto next = enumFromName<AdPlacement>(name.toStdString());
  // Only native placements and banner placements other than playerOverlay are accepted. Unknown
  // names and any other placement leave the slot with no placement.
  const bool inline_ =
      next && adFormatOf(*next) != AdFormat::interstitial && *next != AdPlacement::playerOverlay;
  const std::optional<AdPlacement> placement = inline_ ? next : std::nullopt;
  // Setting the same placement again does nothing and keeps the current ad.
  if (placement == placement_) return;
  releaseAd();
  placement_ = placement;
  // Clearing the last trigger lets the new placement load even when its state matches the old one.
  askedFor_.reset();
  backoff_.stop();
  watch();
  emit placementChanged();
  emit offsetChanged();
  refresh();
}

void AdSlot::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (!active_) {
    backoff_.stop();
    releaseAd();
  }
  emit activeChanged();
  refresh();
}

bool AdSlot::isNative() const { return placement_ && adFormatOf(*placement_) == AdFormat::native; }

int AdSlot::offset() const {
  if (!placement_) return AdConfiguration::kFallbackOffset;
  return inlineAdOffset(container_->read(adManagerProvider), *placement_);
}

QVariantMap AdSlot::ad() const { return ad_ ? ad_->view() : QVariantMap(); }

void AdSlot::watch() {
  subscriptions_.clear();
  if (!placement_) return;
  subscriptions_.push_back(container_->listen(adManagerProvider, [this] {
    emit offsetChanged();
    scheduleRefresh();
  }));
  subscriptions_.push_back(
      container_->listen(adDecisionProvider(*placement_), [this] { scheduleRefresh(); }));
}

// Listeners run inside the container's notification; the slot acts after it.
void AdSlot::scheduleRefresh() {
  if (refreshQueued_) return;
  refreshQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        refreshQueued_ = false;
        refresh();
      },
      Qt::QueuedConnection);
}

void AdSlot::backoffEnded() {
  backoffDue_ = true;
  refresh();
}

void AdSlot::refresh() {
  if (!placement_) return;
  const AdManagerState& state = container_->read(adManagerProvider);
  if (state.generation != seenGeneration_) {
    seenGeneration_ = state.generation;
    dropAd();  // the manager has disposed it already
  }
  const AdDecision decision = container_->read(adDecisionProvider(*placement_));
  if (!active_) return;
  if (decision.allowed && ad_) {
    // Banners report no impression here. A native ad reports once, and the flag resets when a new
    // ad arrives or the ad is dropped.
    if (isNative() && !impressionReported_) {
      impressionReported_ = true;
      container_->notifier(adManagerProvider).reportImpression(*placement_);
    }
    return;
  }
  if (!decision.allowed) {
    if (ad_) releaseAd();
    return;
  }
  if (loading_) return;
  // The trigger captures the state a load answers: whether the ad is allowed, the reason index or
  // -1, the generation, and SDK initialization. The same trigger is not asked again until the
  // back-off timer sets backoffDue_.
  const Trigger trigger{decision.allowed, decision.reason ? static_cast<int>(*decision.reason) : -1,
                        state.generation, state.sdkInitialized};
  if (askedFor_ == trigger && !backoffDue_) return;
  askedFor_ = trigger;
  backoffDue_ = false;
  backoff_.stop();
  detach(load(trigger), kTag);
}

QCoro::Task<void> AdSlot::load(Trigger trigger) {
  // loading_ keeps refresh from starting a second load for this slot while this one is awaited.
  loading_ = true;
  ++loadsStarted_;
  std::weak_ptr<bool> alive = alive_;
  AdManager& manager = container_->notifier(adManagerProvider);
  const AdPlacement placement = *placement_;
  std::shared_ptr<LoadedAd> ad;
  try {
    auto loaded = manager.loadInline(placement, nativeAdTheme(darkTheme_),
                                     adSlotWidth(adFormatOf(placement), screenWidth_));
    ad = co_await std::move(loaded);
  } catch (...) {  // a failed load is no fill
    ad = nullptr;
  }
  // After the await, an ad goes back to the manager if the slot is gone, inactive or moved to
  // another placement. loading_ is reset only while the slot still exists.
  if (alive.expired() || !active_ || placement_ != placement) {
    if (ad) manager.release(ad);
    if (!alive.expired()) loading_ = false;
    co_return;
  }
  loading_ = false;
  // The third element of the trigger is the generation the load was asked under.
  if (ad && container_->read(adManagerProvider).generation != std::get<2>(trigger)) {
    manager.release(ad);  // disposed with its generation while on the way
    ad = nullptr;
    askedFor_.reset();
  }
  if (ad) {
    ad_ = std::move(ad);
    impressionReported_ = false;
    emit adChanged();
  } else if (const auto next = manager.frequency().nextLoadAt()) {
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(*next - manager.frequency().now());
    backoff_.start(std::max<std::chrono::milliseconds>(wait, std::chrono::milliseconds(0)));
  }
  // Refreshing again reports a native impression and acts on any change seen during the load.
  refresh();
}

// Forgets the ad without handing it back, for ads the manager disposed when its generation
// changed.
void AdSlot::dropAd() {
  impressionReported_ = false;
  if (!ad_) return;
  ad_.reset();
  emit adChanged();
}

void AdSlot::releaseAd() {
  impressionReported_ = false;
  // ad_ is cleared before the handback, so the slot never keeps an ad it has released.
  auto ad = std::exchange(ad_, nullptr);
  if (!ad) return;
  container_->notifier(adManagerProvider).release(ad);
  emit adChanged();
}

}  // namespace kelv
