/*
 * Keeps the app's announcement state in a notifier. The initial state comes from JSON in the
 * settings table. refresh fetches, trims, caches and publishes the list, then hands it to the
 * poll, and the mark methods write id sets back to the same table. start runs once: it sets up the
 * notified store, system notifier and push service, then fires a refresh and starts the poll
 * timer. syncAudience copies tier, language, enabled flag, device id and push state into the
 * notified store. Callbacks and coroutines check a weak pointer to alive_ after each await before
 * touching the controller.
 */
#include "features/announcements/application/announcements_controller.h"

#include "core/async/detach.h"
#include "core/logging/app_logger.h"
#include "core/platform/platform_providers.h"
#include "core/utils/lenient_number.h"
#include "data/datasources/local/store_providers.h"
#include "features/announcements/announcements_log.h"
#include "features/announcements/application/announcement_poll.h"
#include "features/announcements/application/announcement_providers.h"
#include "features/announcements/data/installation_id.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/locale_resolution.h"

#include <QDir>

#include <nlohmann/json.hpp>

#include <typeinfo>

namespace kelv {
namespace {

using Json = nlohmann::ordered_json;

// A missing or empty value gives a null JSON; malformed text gives a discarded value because
// parsing runs without exceptions, and callers test for both.
Json parseStored(const SettingsStore& store, const char* key) {
  const auto text = store.readRaw(key);
  if (!text || text->empty()) return Json();
  return Json::parse(*text, nullptr, false);
}

// Anything but an array gives an empty set and non-numbers are skipped. Signed integers are taken
// as they are; unsigned and floating values go through LenientNumber::truncate and are kept only
// when it returns a value.
std::set<std::int64_t> readIds(const SettingsStore& store, const char* key) {
  std::set<std::int64_t> ids;
  const Json json = parseStored(store, key);
  if (!json.is_array()) return ids;
  for (const auto& value : json) {
    if (!value.is_number()) continue;
    const auto id = value.is_number_integer() && !value.is_number_unsigned()
                        ? std::optional(value.get<std::int64_t>())
                        : LenientNumber::truncate(value.get<double>());
    if (id) ids.insert(*id);
  }
  return ids;
}

std::vector<Announcement> unexpired(std::vector<Announcement> items, UtcTime now) {
  std::erase_if(items, [now](const Announcement& a) { return a.isExpired(now); });
  return items;
}

// A null or unparseable cache leaves the list empty, and cached items that expired since the last
// run are dropped here.
AnnouncementsState initialState(state::Ref& ref, UtcTime now) {
  const auto& store = *ref.read(settingsStoreProvider);
  AnnouncementsState state;
  const Json cache = parseStored(store, AnnouncementsController::kCacheKey);
  if (!cache.is_discarded() && !cache.is_null())
    state.items = unexpired(Announcement::listFromJson(cache), now);
  state.readIds = readIds(store, AnnouncementsController::kReadKey);
  state.poppedIds = readIds(store, AnnouncementsController::kPoppedKey);
  state.sourceAvailable = ref.read(announcementSourceProvider) != nullptr;
  return state;
}

}  // namespace

// The initial state uses the clock argument because clock_ is not set yet; the listener re-syncs
// the notified store whenever the audience changes.
AnnouncementsController::AnnouncementsController(state::Ref& ref, UtcClock clock, QString systemLocale)
    : Notifier(ref, initialState(ref, clock())),
      clock_(std::move(clock)),
      systemLocale_(std::move(systemLocale)),
      source_(ref.read(announcementSourceProvider)) {
  audienceSubscription_ = ref.container().listen(announcementAudienceProvider, [this] { syncAudience(); });
}

AnnouncementsController::~AnnouncementsController() = default;

// An explicit app language gives its own code; "system" gives the canonical code of the system
// locale, or "en" when that is empty.
std::string AnnouncementsController::languageCode(AppLanguage language, const QString& systemLocale) {
  if (const auto code = appLanguageCode(language)) return std::string(*code);
  const QString system = canonicalLanguageCode(systemLocale);
  return system.isEmpty() ? std::string("en") : system.toStdString();
}

QCoro::Task<void> AnnouncementsController::start() {
  // started_ is set before the source check, so a build without a source also ignores later calls.
  if (started_) co_return;
  started_ = true;
  if (!source_) co_return;
  try {
    auto setUpTask = setUp();
    co_await std::move(setUpTask);
  } catch (const std::exception& error) {
    AppLogger::instance().warning(lcAnnouncements(),
                                  QStringLiteral("start ") + QString::fromLatin1(typeid(error).name()));
  } catch (...) {
    AppLogger::instance().warning(lcAnnouncements(), QStringLiteral("start unknown"));
  }
  detach(refresh(), lcAnnouncements());
  pollTimer_ = std::make_unique<QTimer>();
  // The timer is the connection's context, so the lambda is dropped together with the timer.
  QObject::connect(pollTimer_.get(), &QTimer::timeout, pollTimer_.get(),
                   [this] { detach(refresh(), lcAnnouncements()); });
  pollTimer_->start(kPollInterval);
}

QCoro::Task<void> AnnouncementsController::setUp() {
  std::weak_ptr<bool> alive = alive_;
  auto& container = ref().container();
  // The store is created only when none was set before; with no path service the throw ends set-up
  // and is caught in start.
  if (!container.read(notifiedStoreProvider)) {
    const auto paths = container.read(pathServiceProvider);
    if (!paths) throw std::runtime_error("no application-support directory");
    container.set(notifiedStoreProvider,
                  std::make_shared<NotifiedStore>(
                      QDir(paths->appSupportDirectory()).filePath(NotifiedStore::kFileName)));
  }
  // The first sync fills the new store; a second follows once the push result is known.
  syncAudience();
  const auto notifier = container.read(systemNotifierProvider);
  auto initialized = notifier->initialize([this, alive] {
    if (!alive.expired()) notificationTapped();
  });
  co_await std::move(initialized);
  if (alive.expired()) co_return;
  detach(notifier->prepare(), lcAnnouncements());
  const auto push = container.read(pushServiceProvider);
  auto pushStarted = push->start(
      [this, alive](const PushMessage& message) {
        if (!alive.expired()) onPushForeground(message);
      },
      [this, alive] {
        if (!alive.expired()) notificationTapped();
      });
  // The background poll runs only when notifications are on and push does not deliver them.
  const bool delivered = co_await std::move(pushStarted);
  if (alive.expired()) co_return;
  pushDelivered_ = delivered;
  syncAudience();
  auto configured =
      configureBackgroundPoll(container.read(settingsProvider).notificationsEnabled && !pushDelivered_);
  co_await std::move(configured);
}

QCoro::Task<void> AnnouncementsController::refresh() {
  // A second call while loading returns at once, so fetches never overlap.
  if (!source_ || state().loading) co_return;
  std::weak_ptr<bool> alive = alive_;
  const auto source = source_;
  auto& container = ref().container();
  AnnouncementsState next = state();
  next.loading = true;
  publish(next);

  const auto settings = container.read(settingsStoreProvider);
  std::optional<std::vector<Announcement>> fetched;
  try {
    auto fetch = source->fetch(installationId(*settings),
                               languageCode(container.read(settingsProvider).appLanguage, systemLocale_),
                               container.read(announcementAudienceProvider));
    fetched = co_await std::move(fetch);
  } catch (...) {
    // A source says its own failures; this one it did not expect. Counts as a failed fetch.
    AppLogger::instance().warning(lcAnnouncements(), QStringLiteral("fetch failed"),
                                  std::current_exception());
  }
  if (alive.expired()) co_return;
  // State is re-read after the await, so ids marked during the fetch are not overwritten.
  next = state();
  next.loading = false;
  if (!fetched) {
    publish(std::move(next));
    co_return;
  }
  // Expired items are dropped before the cap: of 30 live items the first 25 are kept, cached and
  // published.
  std::vector<Announcement> kept = unexpired(std::move(*fetched), clock_());
  if (kept.size() > kMaxItems) kept.resize(kMaxItems);
  Json cache = Json::array();
  for (const auto& item : kept) cache.push_back(item.toJson());
  settings->writeRaw(kCacheKey, cache.dump());
  next.items = kept;
  publish(std::move(next));

  // With no store yet, the poll is skipped; notification failures are only logged and the
  // published list stays.
  if (const auto store = container.read(notifiedStoreProvider)) {
    try {
      const auto notifier = container.read(systemNotifierProvider);
      auto poll = pollAndNotify(*notifier, source.get(), *store, std::move(kept));
      co_await std::move(poll);
    } catch (const std::exception& error) {
      AppLogger::instance().warning(lcAnnouncements(),
                                    QStringLiteral("notify ") + QString::fromUtf8(error.what()));
    }
  }
}

void AnnouncementsController::markRead(std::int64_t id) {
  // An id already read causes no write and no publish.
  if (state().readIds.count(id)) return;
  AnnouncementsState next = state();
  next.readIds.insert(id);
  saveIds(kReadKey, next.readIds);
  publish(std::move(next));
}

void AnnouncementsController::markPopped(std::int64_t id) {
  AnnouncementsState next = state();
  next.poppedIds.insert(id);
  saveIds(kPoppedKey, next.poppedIds);
  publish(std::move(next));
}

void AnnouncementsController::markAllRead() {
  AnnouncementsState next = state();
  for (const auto& item : next.items) next.readIds.insert(item.id);
  saveIds(kReadKey, next.readIds);
  publish(std::move(next));
}

// The set is ascending, so walking it backwards stores the largest ids first: of 200 ids, the 150
// largest are saved, while the in-memory set keeps all 200.
void AnnouncementsController::saveIds(const char* key, const std::set<std::int64_t>& ids) {
  Json stored = Json::array();
  for (auto it = ids.rbegin(); it != ids.rend() && stored.size() < kMaxStoredIds; ++it) stored.push_back(*it);
  ref().container().read(settingsStoreProvider)->writeRaw(key, stored.dump());
}

QCoro::Task<void> AnnouncementsController::setNotificationsEnabled(bool enabled) {
  std::weak_ptr<bool> alive = alive_;
  auto& container = ref().container();
  // The setting is saved and the audience synced before the permission prompt; the prompt's answer
  // is not used, and the background poll is reconfigured either way.
  container.notifier(settingsProvider).update([enabled](const AppSettings& settings) {
    return settings.copyWith({.notificationsEnabled = enabled});
  });
  syncAudience();
  if (enabled) {
    const auto notifier = container.read(systemNotifierProvider);
    auto permission = notifier->requestPermission();
    co_await std::move(permission);
    if (alive.expired()) co_return;
  }
  auto configured = configureBackgroundPoll(enabled && !pushDelivered_);
  co_await std::move(configured);
}

void AnnouncementsController::syncAudience() {
  auto& container = ref().container();
  (void)container.read(pushServiceProvider);
  const auto store = container.read(notifiedStoreProvider);
  // Before set-up creates the store there is nothing to sync.
  if (!store) return;
  const AppSettings& settings = container.read(settingsProvider);
  NotifiedState audience;
  audience.tier = container.read(announcementAudienceProvider);
  audience.lang = languageCode(settings.appLanguage, systemLocale_);
  audience.enabled = settings.notificationsEnabled;
  audience.deviceId = installationId(*container.read(settingsStoreProvider));
  audience.pushDelivered = pushDelivered_;
  const UtcTime now = clock_();
  // The update keeps the ids already notified and the first recorded since time; since is set to
  // now only when it was never set.
  store->update([&audience, now](NotifiedState current) {
    audience.notified = std::move(current.notified);
    audience.since = current.since.value_or(now);
    return audience;
  });
}

void AnnouncementsController::notificationTapped() {
  // An unset tap handler makes a tap do nothing.
  if (const auto& onTap = ref().container().read(notificationTapProvider)) onTap();
}

void AnnouncementsController::onPushForeground(const PushMessage& message) {
  auto& container = ref().container();
  // A notification is shown only for a non-empty title with notifications on; without an
  // announcement id, the current Unix seconds serve as the id, which is also recorded as notified.
  // A refresh follows every message.
  if (message.title && !message.title->empty() && container.read(settingsProvider).notificationsEnabled) {
    const std::int64_t id = message.announcementId.value_or(
        std::chrono::duration_cast<std::chrono::seconds>(clock_().time_since_epoch()).count());
    detach(container.read(systemNotifierProvider)->show({id, *message.title, {}}), lcAnnouncements());
    if (const auto store = container.read(notifiedStoreProvider)) {
      store->update([id](NotifiedState current) {
        current.notified.insert(id);
        return current;
      });
    }
  }
  detach(refresh(), lcAnnouncements());
}

// The provider uses the default clock and the operating system's locale.
const state::NotifierProvider<AnnouncementsController> announcementsProvider{
    "announcementsProvider", [](state::Ref& ref) { return std::make_unique<AnnouncementsController>(ref); }};

}  // namespace kelv
