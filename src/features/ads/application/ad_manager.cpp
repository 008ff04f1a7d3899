/*
 * Drives the ad layer: AdManager publishes an AdManagerState that adDecisionProvider and the UI
 * watch, while its private fields hold the frequency controller, the inline ads it still owns and
 * one preloaded interstitial. start installs the content-start hook and then runs runStart, which
 * resolves the configuration, starts a house feed refresh, and refreshes consent; the consent
 * refresh initialises the ad service, which then starts an interstitial preload. Each coroutine
 * copies alive_ into a weak pointer before awaiting and checks it afterwards, so work that
 * finishes after the manager is destroyed neither publishes state nor keeps ads. Failures in
 * configuration, consent, SDK start-up and inline loads are logged or counted as no fill, not
 * passed on.
 */
#include "features/ads/application/ad_manager.h"

#include "core/async/detach.h"
#include "core/logging/app_logger.h"
#include "core/network/connectivity_providers.h"
#include "data/datasources/local/store_providers.h"
#include "features/ads/application/ad_providers.h"
#include "features/player/application/player_providers.h"
#include "features/profiles/application/active_profile.h"

#include <QElapsedTimer>

#include <typeinfo>

namespace kelv {
namespace {

// Tag for every AppLogger line written here; it is also passed to detach for background tasks.
const QString kTag = QStringLiteral("ads");

// Labels log lines with the exception's dynamic type as typeid reports it, which is
// implementation-defined and may be a mangled name.
QString typeName(const std::exception& error) { return QString::fromLatin1(typeid(error).name()); }

// Restores the frequency counters saved by persistSnapshot. A missing key, unparsable text (parse
// without exceptions yields a discarded value, not an object) or any non-object JSON gives an
// empty snapshot, so a damaged entry only resets the spacing.
AdFrequencySnapshot loadSnapshot(const SettingsStore& settings) {
  const auto text = settings.readRaw(AdManager::kFrequencyKey);
  if (!text) return {};
  const auto json = nlohmann::ordered_json::parse(*text, nullptr, false);
  return json.is_object() ? AdFrequencySnapshot::fromJson(json) : AdFrequencySnapshot{};
}

// Only these two statuses keep ads; showPrivacyOptions disposes every ad on any other status.
bool consentAllows(AdConsentStatus status) {
  return status == AdConsentStatus::obtained || status == AdConsentStatus::notRequired;
}

// Body of the content-start hook: the weak pointer is checked before the raw manager pointer is
// used, so a hook called after the manager is gone does nothing.
QCoro::Task<void> runHook(std::weak_ptr<bool> alive, AdManager* manager) {
  if (alive.expired()) co_return;
  auto started = manager->onContentStart();
  co_await std::move(started);
}

}  // namespace

// The watch on adManagerProvider makes each placement's decision recompute on every state publish;
// the other three watches cover inputs that inputFor only reads, so their changes also recompute
// it. notifier() gives the AdManager object itself, on which decisionFor is called.
const state::Family<state::Provider<AdDecision>, AdPlacement> adDecisionProvider{
    "adDecisionProvider", [](state::Ref& ref, AdPlacement placement) {
      ref.watch(adManagerProvider);
      ref.watch(networkStatusProvider);
      ref.watch(activeProfileProvider);
      ref.watch(playbackActiveProvider);
      return ref.container().notifier(adManagerProvider).decisionFor(placement);
    }};

// frequency_ starts from the persisted snapshot and the ad clock. The consent listener captures a
// raw this, so it publishes only while alive_ still exists.
AdManager::AdManager(state::Ref& ref)
    : Notifier(ref, AdManagerState{}),
      frequency_(loadSnapshot(*ref.read(settingsStoreProvider)), ref.read(adClockProvider)) {
  std::weak_ptr<bool> alive = alive_;
  consentSubscription_ =
      ref.read(adConsentManagerProvider)->changes().listen([this, alive](AdConsentStatus status) {
        if (!alive.expired()) publish([status](AdManagerState& s) { s.consent = status; });
      });
}

// The consent subscription is dropped first, so no consent change can call into a manager that is
// part way through destruction.
AdManager::~AdManager() {
  consentSubscription_.reset();
  disposeAds();  // no state is published from a manager being released
}

// Every change edits a full copy of the current state and sets it once, so watchers see a single
// new value per call; runStart, for example, sets config and started together.
void AdManager::publish(const std::function<void(AdManagerState&)>& change) {
  AdManagerState next = state();
  change(next);
  setState(std::move(next));
}

// Returns early only once runStart has set started after the configuration is in. The hook is
// installed before any await, so content that starts during startup still passes through
// onContentStart, where decisionFor blocks everything until started.
QCoro::Task<void> AdManager::start() {
  if (state().started) co_return;
  std::weak_ptr<bool> alive = alive_;
  auto& container = ref().container();
  container.set(contentStartHookProvider,
                std::optional<ContentStartHook>([alive, this] { return runHook(alive, this); }));
  // A std::exception from startup is logged and not rethrown.
  try {
    auto run = runStart();
    co_await std::move(run);
  } catch (const std::exception& error) {
    AppLogger::instance().error(kTag, QStringLiteral("startup failed ") + typeName(error), error);
  }
}

// The configuration must be published before refreshConsent runs, because ensureSdk and
// decisionFor both go through state().config; inputFor falls back to a disabled configuration
// while none is published.
QCoro::Task<void> AdManager::runStart() {
  std::weak_ptr<bool> alive = alive_;
  auto& container = ref().container();
  AdConfiguration config = AdConfiguration::defaults();
  try {
    const auto remote = container.read(monetizationRemoteConfigProvider);
    auto resolved = remote->resolve(config);
    config = co_await std::move(resolved);
  } catch (const std::exception& error) {
    AppLogger::instance().warning(kTag, QStringLiteral("config failed ") + typeName(error));
    config = AdConfiguration::defaults();
  }
  if (alive.expired()) co_return;
  publish([&config](AdManagerState& s) {
    s.config = config;
    s.started = true;
  });
  // The house feed is refreshed even when configuration disables ads or the platform is
  // unsupported, since both checks come after it.
  detach(refreshHouseFeed(), kTag);
  if (!config.enabled) {
    AppLogger::instance().info(kTag, QStringLiteral("disabled by configuration"));
    co_return;
  }
  // On an unsupported platform, consent and the ad service are never touched.
  if (!container.read(adPlatformSupportedProvider)) co_return;
  auto consent = refreshConsent();
  co_await std::move(consent);
}

// Uses the active profile's kids flag at call time; any exception counts as unavailable. If the
// manager is gone the status is still returned but not published. ensureSdk follows every refresh
// and returns at once once initialised.
QCoro::Task<AdConsentStatus> AdManager::refreshConsent() {
  std::weak_ptr<bool> alive = alive_;
  AdConsentStatus status = AdConsentStatus::unavailable;
  try {
    const auto consent = ref().container().read(adConsentManagerProvider);
    auto refreshed = consent->refresh(isKids());
    status = co_await std::move(refreshed);
  } catch (const std::exception& error) {
    AppLogger::instance().warning(kTag, QStringLiteral("consent failed ") + typeName(error));
    status = AdConsentStatus::unavailable;
  }
  if (alive.expired()) co_return status;
  publish([status](AdManagerState& s) { s.consent = status; });
  auto ensured = ensureSdk();
  co_await std::move(ensured);
  co_return status;
}

// A failed initialise leaves sdkInitialized false, so the next consent refresh tries again;
// success publishes the flag and starts an interstitial preload in the background.
QCoro::Task<void> AdManager::ensureSdk() {
  if (state().sdkInitialized) co_return;
  std::weak_ptr<bool> alive = alive_;
  const AdEligibilityInput input = inputFor();
  if (!AdEligibility::mayInitialize(input)) co_return;
  try {
    const auto service = ref().container().read(adServiceProvider);
    auto initialized = service->initialize(input.isKids, true);
    co_await std::move(initialized);
  } catch (const std::exception& error) {
    AppLogger::instance().warning(kTag, QStringLiteral("sdk init failed ") + typeName(error));
    co_return;
  }
  if (alive.expired()) co_return;
  publish([](AdManagerState& s) { s.sdkInitialized = true; });
  detach(preloadInterstitial(), kTag);
}

// Until start has published a configuration, every placement is blocked and reported with the
// consent reason.
AdDecision AdManager::decisionFor(AdPlacement placement) const {
  if (!state().started || !state().config) return AdDecision::block(AdBlockReason::consent);
  return AdEligibility::evaluate(inputFor(), placement);
}

// Combines a snapshot of the published state with live reads of the network, profile, playback and
// platform providers. Without a configuration it uses the defaults with enabled forced to false.
AdEligibilityInput AdManager::inputFor() const {
  auto& container = ref().container();
  AdEligibilityInput input;
  input.consent = state().consent;
  if (state().config) {
    input.config = *state().config;
  } else {
    input.config = AdConfiguration::defaults();
    input.config.enabled = false;
  }
  input.online = online();
  input.isKids = isKids();
  input.playbackActive = container.read(playbackActiveProvider);
  input.platformSupported = container.read(adPlatformSupportedProvider);
  return input;
}

// Only a known offline status counts as offline; a status without a value, or a read that throws,
// counts as online.
bool AdManager::online() const {
  try {
    const auto& status = ref().container().read(networkStatusProvider);
    return !(status.hasValue() && status.value() == NetworkStatus::offline);
  } catch (...) {  // a status that cannot be had counts as online
    return true;
  }
}

// No active profile counts as not a kids profile.
bool AdManager::isKids() const {
  const auto& profile = ref().container().read(activeProfileProvider);
  return profile && profile->isKids;
}

// Both fields of the request options are set from the kids flag.
AdRequestOptions AdManager::requestOptions() const {
  const bool kids = isKids();
  return {kids, kids};
}

// Four gates come before any request: the placement's decision, an initialised service, the
// frequency controller's load allowance, and a unit id for the placement. If any gate fails, a
// null ad is returned and no failure is recorded.
QCoro::Task<std::shared_ptr<LoadedAd>> AdManager::loadInline(AdPlacement placement, NativeAdTheme theme,
                                                             int width) {
  const auto unitId = state().config ? state().config->unitIdFor(placement) : std::nullopt;
  if (!decisionFor(placement).allowed || !state().sdkInitialized || !frequency_.canLoad() || !unitId) {
    co_return std::shared_ptr<LoadedAd>();
  }
  std::weak_ptr<bool> alive = alive_;
  auto& container = ref().container();
  const auto service = container.read(adServiceProvider);
  const auto analytics = container.read(adAnalyticsProvider);
  const AdRequestOptions options = requestOptions();
  // Measures from request to load for the adLoaded analytics event.
  QElapsedTimer stopwatch;
  stopwatch.start();
  analytics->adRequested(placement);
  std::shared_ptr<LoadedAd> ad;
  try {
    // An interstitial placement loads nothing here, so ad stays null and is counted below as a
    // failed load.
    switch (adFormatOf(placement)) {
      case AdFormat::native: {
        auto load = service->loadNative(placement, *unitId, options, NativeAdTemplate::small, theme);
        ad = co_await std::move(load);
        break;
      }
      case AdFormat::banner: {
        auto load = service->loadBanner(placement, *unitId, options, width);
        ad = co_await std::move(load);
        break;
      }
      case AdFormat::interstitial:
        break;
    }
  } catch (...) {  // an error is no fill
    ad = nullptr;
  }
  // An ad that arrives after the manager is gone is disposed at once and not counted.
  if (alive.expired()) {
    if (ad) ad->dispose();
    co_return std::shared_ptr<LoadedAd>();
  }
  if (!ad) {
    frequency_.recordLoadFailure();
    analytics->adFailed(placement, QStringLiteral("no_fill"));
    co_return std::shared_ptr<LoadedAd>();
  }
  // The manager keeps its own reference in liveAds_ until release or disposeAds, so every caller
  // must hand the ad back through release.
  frequency_.recordLoadSuccess();
  analytics->adLoaded(placement, std::chrono::nanoseconds(stopwatch.nsecsElapsed()));
  liveAds_.push_back(ad);
  co_return ad;
}

// Matches by shared_ptr identity, and drops the manager's reference before disposing.
void AdManager::release(const std::shared_ptr<LoadedAd>& ad) {
  const auto it = std::find(liveAds_.begin(), liveAds_.end(), ad);
  if (it == liveAds_.end()) return;  // already disposed with every other ad
  liveAds_.erase(it);
  ad->dispose();
}

void AdManager::reportImpression(AdPlacement placement) {
  ref().container().read(adAnalyticsProvider)->adImpression(placement);
}

// At most one interstitial is held or loading at any time, tracked by heldInterstitial_ and
// preloading_.
QCoro::Task<void> AdManager::preloadInterstitial() {
  if (heldInterstitial_ || preloading_) co_return;
  const AdDecision decision = decisionFor(AdPlacement::contentTransition);
  // Made ready during playback for the next transition.
  const bool mayLoad = decision.allowed || decision.reason == AdBlockReason::playback;
  if (!mayLoad || !frequency_.canLoad()) co_return;
  std::weak_ptr<bool> alive = alive_;
  auto& container = ref().container();
  const auto service = container.read(adServiceProvider);
  const auto analytics = container.read(adAnalyticsProvider);
  // Set before the await, so a second call made during the load returns at once.
  preloading_ = true;
  analytics->adRequested(AdPlacement::contentTransition);
  std::shared_ptr<LoadedInterstitial> interstitial;
  // On an exception the flag is cleared if the manager still exists, and the error goes on to the
  // caller, here a detached task.
  try {
    auto load = service->loadInterstitial(state().config ? state().config->interstitialUnitId : std::string(),
                                          requestOptions());
    interstitial = co_await std::move(load);
  } catch (...) {
    if (!alive.expired()) preloading_ = false;
    throw;
  }
  if (alive.expired()) {
    if (interstitial) interstitial->dispose();
    co_return;
  }
  preloading_ = false;
  if (!interstitial) {
    frequency_.recordLoadFailure();
    analytics->adFailed(AdPlacement::contentTransition, QStringLiteral("no_fill"));
    co_return;
  }
  frequency_.recordLoadSuccess();
  heldInterstitial_ = std::move(interstitial);
}

// Shows only when no interstitial is on screen, the transition placement is allowed and the caps
// permit a show. With nothing held it starts a preload and returns false, so this transition shows
// nothing and a later one may.
QCoro::Task<bool> AdManager::maybeShowInterstitial() {
  if (state().interstitialVisible || !decisionFor(AdPlacement::contentTransition).allowed ||
      !frequency_.canShowInterstitial()) {
    co_return false;
  }
  if (!heldInterstitial_) {
    detach(preloadInterstitial(), kTag);
    co_return false;
  }
  std::weak_ptr<bool> alive = alive_;
  const auto analytics = ref().container().read(adAnalyticsProvider);
  // Taking the held ad out before showing, together with the visibility flag, keeps a nested call
  // from showing a second one.
  auto interstitial = std::exchange(heldInterstitial_, nullptr);
  publish([](AdManagerState& s) { s.interstitialVisible = true; });
  analytics->interstitialShown(AdPlacement::contentTransition);
  // The show is counted and persisted before the await, so the cap holds even if the app exits
  // while the ad is on screen.
  frequency_.recordInterstitialShown();
  persistSnapshot();
  auto shown = interstitial->show();
  const bool seen = co_await std::move(shown);
  if (alive.expired()) co_return seen;
  publish([](AdManagerState& s) { s.interstitialVisible = false; });
  if (seen) analytics->interstitialDismissed(AdPlacement::contentTransition);
  // Preloads the next interstitial for a later transition.
  detach(preloadInterstitial(), kTag);
  co_return seen;
}

// Each content start counts as a user action before the show check.
QCoro::Task<void> AdManager::onContentStart() {
  frequency_.recordAction();
  auto shown = maybeShowInterstitial();
  co_await std::move(shown);
}

// A section change counts as a screen transition rather than an action.
QCoro::Task<void> AdManager::onSectionChange() {
  frequency_.recordScreenTransition();
  auto shown = maybeShowInterstitial();
  co_await std::move(shown);
}

// Both containers are emptied before any dispose runs, so a release made during disposal finds
// nothing to dispose again.
void AdManager::disposeAds() {
  const auto ads = std::exchange(liveAds_, {});
  for (const auto& ad : ads) ad->dispose();
  if (auto held = std::exchange(heldInterstitial_, nullptr)) held->dispose();
}

// Unlike disposeAds, this publishes, so watchers of the state learn their ads are gone; the
// destructor uses disposeAds alone.
void AdManager::disposeAllAds() {
  disposeAds();
  publish([](AdManagerState& s) { ++s.generation; });
}

// The new status is published either way; any status that does not allow ads drops every ad.
QCoro::Task<AdConsentStatus> AdManager::showPrivacyOptions() {
  std::weak_ptr<bool> alive = alive_;
  const auto consent = ref().container().read(adConsentManagerProvider);
  auto shown = consent->showPrivacyOptions();
  const AdConsentStatus status = co_await std::move(shown);
  if (alive.expired()) co_return status;
  publish([status](AdManagerState& s) { s.consent = status; });
  if (!consentAllows(status)) disposeAllAds();
  co_return status;
}

// Stores the snapshot under kFrequencyKey, the key loadSnapshot reads at construction; any error
// is swallowed.
void AdManager::persistSnapshot() {
  try {
    ref()
        .container()
        .read(settingsStoreProvider)
        ->writeRaw(kFrequencyKey, frequency_.snapshot().toJson().dump());
  } catch (...) {  // the spacing is best effort across restarts
  }
}

// Publishes the cached feed first so house ads can serve at once, then replaces it with the
// refreshed feed; a null refresh keeps the cached one.
QCoro::Task<void> AdManager::refreshHouseFeed() {
  std::weak_ptr<bool> alive = alive_;
  auto& container = ref().container();
  try {
    HouseAdFeedLoader loader(container.read(settingsStoreProvider), std::string());
    container.set(houseAdFeedProvider, loader.cached());
    auto refreshed = loader.refresh();
    const auto feed = co_await std::move(refreshed);
    if (feed && !alive.expired()) container.set(houseAdFeedProvider, *feed);
  } catch (const std::exception& error) {
    AppLogger::instance().warning(kTag, QStringLiteral("house feed ") + typeName(error));
  }
}

const state::NotifierProvider<AdManager> adManagerProvider{
    "adManagerProvider", [](state::Ref& ref) { return std::make_unique<AdManager>(ref); }};

int inlineAdOffset(const AdManagerState& state, AdPlacement placement) {
  return (state.config ? *state.config : AdConfiguration::defaults()).offsetFor(placement);
}

}  // namespace kelv
