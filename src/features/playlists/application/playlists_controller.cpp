/*
 * Keeps the state container's list of playlist sources and carries out each change as a coroutine.
 * Each change writes through the playlist repository and then calls reload, which publishes the
 * re-read list unless a later reload or the controller's end has overtaken it. refreshPlaylist
 * shares one ImportTicket per id among concurrent callers. A successful import detaches
 * refreshGuide, which records per-playlist guide failures and invalidates the guide version.
 * Password trouble is kept as two id sets. The weak copies of alive_ let suspended coroutines see
 * that the controller is gone before they touch its state.
 */
#include "features/playlists/application/playlists_controller.h"

#include "core/async/detach.h"
#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/network/error_mapping.h"
#include "core/network/http_client_factory.h"
#include "core/utils/utc_clock.h"
#include "core/utils/utf8_text.h"
#include "data/data_log.h"
#include "data/datasources/local/database_health.h"
#include "data/datasources/local/store_providers.h"
#include "data/services/import_service_provider.h"
#include "domain/repositories/repository_providers.h"

#include <QCoroSignal>
#include <QUuid>

#include <algorithm>

namespace kelv {

namespace {

std::string trimmed(std::string_view text) { return std::string(Utf8Text::trim(text)); }

// Only unauthorized and timeout get a health of their own; every other failure kind marks the
// source offline.
PlaylistHealth healthAfter(FailureKind kind) {
  switch (kind) {
    case FailureKind::unauthorized:
      return PlaylistHealth::authFailed;
    case FailureKind::timeout:
      return PlaylistHealth::slow;
    default:
      return PlaylistHealth::offline;
  }
}

// Writes the set back only when membership actually changes, so an id already in (or already out
// of) the set causes no set call.
void setMember(state::Container& container, const state::StateProvider<std::set<std::string>>& provider,
               const std::string& id, bool member) {
  auto ids = container.read(provider);
  if ((ids.count(id) > 0) == member) return;
  if (member) {
    ids.insert(id);
  } else {
    ids.erase(id);
  }
  container.set(provider, std::move(ids));
}

// The needed mark is always set; ask decides whether the prompt is opened too.
void markPasswordNeeded(state::Container& container, const std::string& id, bool ask) {
  setMember(container, passwordNeededProvider, id, true);
  if (ask) setMember(container, passwordPromptProvider, id, true);
}

// Only xtream sources need a password, and an empty stored string counts as none.
bool lacksPassword(const Playlist& playlist, const std::optional<std::string>& password) {
  return playlist.sourceType == PlaylistSourceType::xtream && (!password || password->empty());
}

// Started without waiting; holds what it needs so it may outlive the controller.
QCoro::Task<void> refreshGuide(std::shared_ptr<PlaylistRepository> repository,
                               std::shared_ptr<PlaylistImportService> service, state::Container* container,
                               std::weak_ptr<bool> alive, std::string id) {
  // Declared outside the try blocks so that a failed import's recorded failure still reaches the
  // map below.
  std::vector<GuideSourceFailure> failures;
  bool imported = false;
  try {
    auto playlist = co_await repository->getPlaylist(id);
    if (!playlist) co_return;
    // An address is recorded only for non-xtream sources with an epgUrl, and it is passed through
    // AppLogger::sanitize first.
    const QString address = playlist->epgUrl && playlist->sourceType != PlaylistSourceType::xtream
                                ? AppLogger::sanitize(QString::fromStdString(*playlist->epgUrl))
                                : QString();
    auto password = co_await repository->getSecret(id);
    // The panel's guide needs the password: asked for, not fetched without it.
    if (lacksPassword(*playlist, password)) {
      // The awaits may outlive the controller, so the container is touched only while alive still
      // holds.
      if (!alive.expired()) markPasswordNeeded(*container, id, true);
      co_return;
    }
    try {
      auto import = service->importEpg(std::move(*playlist), std::move(password));
      failures = (co_await std::move(import)).failures;
      imported = true;
    } catch (const CancelledFailure&) {
      // The app is quitting: no guide failed, and there is no one left to tell.
      co_return;
    } catch (...) {
      // The reason is the failure kind's name, followed by the detail in parentheses when there is
      // one.
      const std::exception_ptr mapped = HttpClientFactory::mapError(std::current_exception());
      const AppFailure& failure = ErrorMapping::failureOf(mapped);
      failures.push_back(
          {address, failureKindName(failure.kind()) +
                        (failure.detail() ? QStringLiteral(" (") + *failure.detail() + u')' : QString())});
      // Rethrown so that the outer handler logs it; the failure pushed above is still stored after
      // logging.
      throw;
    }
  } catch (...) {
    AppLogger::instance().warning(lcEpg(), QStringLiteral("EPG refresh failed"), std::current_exception());
  }
  if (alive.expired()) co_return;
  if (imported) container->invalidate(epgVersionProvider);
  auto known = container->read(guideFailuresProvider);
  // There is nothing to record and no old entry to clear.
  if (failures.empty() && !known.contains(id)) co_return;
  if (failures.empty()) {
    known.erase(id);
  } else {
    // A new entry takes one more than the largest counter held by any playlist, so entries at 3
    // and 7 give 8.
    std::uint64_t refresh = 0;
    for (const auto& [other, entry] : known) refresh = std::max(refresh, entry.refresh);
    known[id] = FailedGuides{std::move(failures), refresh + 1};
  }
  container->set(guideFailuresProvider, std::move(known));
}

}  // namespace

const state::StateProvider<std::set<std::string>> passwordNeededProvider{
    "passwordNeededProvider", [](state::Ref&) { return std::set<std::string>{}; }};
const state::StateProvider<std::set<std::string>> passwordPromptProvider{
    "passwordPromptProvider", [](state::Ref&) { return std::set<std::string>{}; }};

PlaylistsController::PlaylistsController(state::Ref& ref)
    : Notifier(ref, state::AsyncValue<PlaylistList>::loading()) {
  // The stored-password check runs only after this first load, because it walks the loaded list.
  detach(loadAndCheckPasswords(), lcImport(), QStringLiteral("playlist load failed"));
  // A repair at the start of a refresh stored the counts of what it kept:
  // read at once, not when the download ends.
  remade_ = QObject::connect(&DatabaseHealth::instance(), &DatabaseHealth::catalogueRemade, [this] {
    detach(reload(), lcImport(), QStringLiteral("playlist load failed"));
  });
}

QCoro::Task<void> PlaylistsController::loadAndCheckPasswords() {
  std::weak_ptr<bool> alive = alive_;
  co_await reload();
  if (alive.expired()) co_return;
  co_await checkStoredPasswords();
}

QCoro::Task<void> PlaylistsController::checkStoredPasswords() {
  std::weak_ptr<bool> alive = alive_;
  state::Container* container = &ref().container();
  auto repository = ref().read(playlistRepositoryProvider);
  // The walk uses the list as published when it starts; it is not read again between awaits.
  const PlaylistList list = state().valueOrNull().value_or(PlaylistList{});
  for (const Playlist& playlist : list) {
    if (playlist.sourceType != PlaylistSourceType::xtream) continue;
    std::optional<std::string> password;
    try {
      auto read = repository->getSecret(playlist.id);
      password = co_await std::move(read);
    } catch (...) {
      // A store that cannot be read keeps no password either.
    }
    if (alive.expired()) co_return;
    if (lacksPassword(playlist, password)) markPasswordNeeded(*container, playlist.id, false);
  }
}

PlaylistsController::~PlaylistsController() { QObject::disconnect(remade_); }

QCoro::Task<void> PlaylistsController::reload() {
  std::weak_ptr<bool> alive = alive_;
  // Each call takes a new generation and only the latest may publish. If calls 4 and 5 overlap,
  // 4's result is dropped even when it arrives last.
  const int generation = ++reloadGeneration_;
  // A first load stays in loading; otherwise the previous value stays visible while reloading.
  if (!state().isLoading()) setState(state().reloading());
  auto repository = ref().read(playlistRepositoryProvider);
  std::optional<PlaylistList> list;
  std::exception_ptr error;
  try {
    list = co_await repository->getPlaylists();
  } catch (...) {
    error = std::current_exception();
  }
  // A newer reload, or the end of the controller, makes this result stale.
  if (alive.expired() || generation != reloadGeneration_) co_return;
  setState(list ? state::AsyncValue<PlaylistList>::data(std::move(*list)) : state().failed(error));
}

Playlist PlaylistsController::makePlaylist(const NewPlaylist& request) {
  Playlist p;
  // A fresh random id, so two requests with the same details still become separate sources.
  p.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  p.name = trimmed(request.name);
  p.sourceType = request.sourceType;
  p.url = trimmed(request.url);
  if (request.username) p.username = trimmed(*request.username);
  if (request.epgUrl) {
    std::string epg = trimmed(*request.epgUrl);
    // An EPG address made only of spaces is dropped rather than stored empty.
    if (!epg.empty()) p.epgUrl = std::move(epg);
  }
  p.enabled = true;
  p.priority = 0;
  p.refreshInterval = RefreshInterval::daily;
  p.health = PlaylistHealth::unknown;
  return p;
}

QCoro::Task<ImportSummary> PlaylistsController::addPlaylist(NewPlaylist request,
                                                            ImportProgressCallback onProgress) {
  auto repository = ref().read(playlistRepositoryProvider);
  auto service = ref().read(playlistImportServiceProvider);
  Playlist playlist = makePlaylist(request);
  const std::string id = playlist.id;
  // Stored before importing, so a failed import can be undone by deleting this id.
  co_await repository->savePlaylist(playlist);
  // An empty password is not stored, but the import below still receives request.password as
  // given.
  if (request.password && !request.password->empty()) co_await repository->saveSecret(id, *request.password);

  std::optional<ImportSummary> summary;
  std::exception_ptr error;
  try {
    summary = co_await service->import(std::move(playlist), request.password, std::move(onProgress));
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    // Takes the row, any guide rows and the password with it.
    co_await repository->deletePlaylist(id);
    co_await reload();
    std::rethrow_exception(error);
  }
  // The guide refresh starts only after a successful import.
  startGuideRefresh(id);
  co_await reload();
  co_return *summary;
}

QCoro::Task<ImportSummary> PlaylistsController::refreshPlaylist(std::string id) {
  // A caller arriving while this id imports waits for the ticket's settled signal, then gets the
  // same summary or has the same failure rethrown.
  if (auto running = inFlight_.find(id); running != inFlight_.end()) {
    auto ticket = running->second;
    if (!ticket->isSettled()) co_await qCoro(ticket.get(), &ImportTicket::settled);
    co_return ticket->result();
  }
  auto ticket = std::make_shared<ImportTicket>();
  inFlight_.emplace(id, ticket);
  std::optional<ImportSummary> summary;
  std::exception_ptr error;
  try {
    summary = co_await runRefresh(id);
  } catch (...) {
    error = std::current_exception();
  }
  // The ticket leaves the map before it settles, so a refresh requested after this point starts
  // its own import.
  inFlight_.erase(id);
  ticket->settle(summary, error);
  if (error) std::rethrow_exception(error);
  co_return *summary;
}

QCoro::Task<ImportSummary> PlaylistsController::runRefresh(std::string id) {
  auto repository = ref().read(playlistRepositoryProvider);
  auto service = ref().read(playlistImportServiceProvider);
  auto playlist = co_await repository->getPlaylist(id);
  // A missing playlist throws before anything is written.
  if (!playlist) throw NotFoundFailure(QStringLiteral("playlist missing"));
  auto password = co_await repository->getSecret(id);
  if (lacksPassword(*playlist, password)) {
    // Said plainly instead of a login failure against the panel.
    co_await repository->updateHealth(id, PlaylistHealth::authFailed);
    markPasswordNeeded(ref().container(), id, true);
    co_await reload();
    throw UnauthorizedFailure(QStringLiteral("no stored password"));
  }

  std::optional<ImportSummary> summary;
  std::exception_ptr error;
  try {
    // Only AppFailure writes a health. A cancellation is rethrown untouched, and other exceptions
    // pass through without a health update.
    summary = co_await service->import(std::move(*playlist), std::move(password));
  } catch (const CancelledFailure&) {
    // Stopped by the app's quitting: the source's health is as it was.
    throw;
  } catch (const AppFailure&) {
    error = std::current_exception();
  }
  if (error) {
    co_await repository->updateHealth(id, healthAfter(ErrorMapping::failureOf(error).kind()));
    co_await reload();
    std::rethrow_exception(error);
  }
  startGuideRefresh(id);
  co_await reload();
  co_return *summary;
}

QCoro::Task<void> PlaylistsController::refreshDuePlaylists() {
  // The walking_ flag stops walks from overlapping; WalkEnd clears it on every exit, including an
  // exception or destruction of the coroutine.
  if (walking_) co_return;
  walking_ = true;
  struct WalkEnd {
    bool& walking;
    ~WalkEnd() { walking = false; }
  } walkEnd{walking_};

  const PlaylistList list = state().valueOrNull().value_or(PlaylistList{});
  for (const Playlist& playlist : list) {
    if (!playlist.enabled) continue;
    const auto interval = RefreshIntervalX::duration(playlist.refreshInterval);
    if (!interval) continue;
    // A daily source updated 25 hours ago is due, and one never updated is always due. An interval
    // with no duration is never refreshed automatically.
    if (playlist.lastUpdated && utcNow() - *playlist.lastUpdated <= *interval) continue;
    // Only AppFailure is caught here, so any other exception ends the walk.
    try {
      co_await refreshPlaylist(playlist.id);
    } catch (const AppFailure&) {
      // Logged by the import, health written by the refresh.
    }
  }
}

QCoro::Task<void> PlaylistsController::deletePlaylist(std::string id) {
  co_await ref().read(playlistRepositoryProvider)->deletePlaylist(std::move(id));
  co_await reload();
}

QCoro::Task<void> PlaylistsController::updatePlaylist(Playlist playlist) {
  co_await ref().read(playlistRepositoryProvider)->savePlaylist(std::move(playlist));
  co_await reload();
}

QCoro::Task<ImportSummary> PlaylistsController::providePassword(std::string id, std::string password) {
  auto save = ref().read(playlistRepositoryProvider)->saveSecret(id, std::move(password));
  // The save finishes before the refresh starts, so runRefresh reads the new password.
  co_await std::move(save);
  // Cleared once the refresh is over, so the pages that waited for the
  // password read the new catalogue; the password is kept either way.
  std::weak_ptr<bool> alive = alive_;
  state::Container* container = &ref().container();
  std::optional<ImportSummary> summary;
  std::exception_ptr error;
  try {
    auto refresh = refreshPlaylist(id);
    summary = co_await std::move(refresh);
  } catch (...) {
    error = std::current_exception();
  }
  // Both marks are cleared whether the refresh succeeded or failed, unless the controller is gone.
  if (!alive.expired()) {
    setMember(*container, passwordPromptProvider, id, false);
    setMember(*container, passwordNeededProvider, id, false);
  }
  if (error) std::rethrow_exception(error);
  co_return *summary;
}

bool PlaylistsController::passwordsPersistent() const {
  return ref().read(playlistRepositoryProvider)->secretsPersistent();
}

QCoro::Task<bool> PlaylistsController::checkPasswordsPersistent() {
  auto check = ref().read(secretStoreProvider)->checkPersistent();
  co_return co_await std::move(check);
}

void PlaylistsController::askForPassword(const std::string& id) {
  markPasswordNeeded(ref().container(), id, true);
}

void PlaylistsController::dismissPasswordPrompt(const std::string& id) {
  setMember(ref().container(), passwordPromptProvider, id, false);
}

void PlaylistsController::startGuideRefresh(const std::string& id) {
  // Only shared pointers, the container pointer, a weak alive flag and a copied id are handed
  // over, so the detached task does not depend on this object.
  detach(refreshGuide(ref().read(playlistRepositoryProvider), ref().read(playlistImportServiceProvider),
                      &ref().container(), alive_, id),
         lcEpg());
}

const state::NotifierProvider<PlaylistsController> playlistsProvider{
    "playlistsProvider", [](state::Ref& ref) { return std::make_unique<PlaylistsController>(ref); }};

const state::StateProvider<GuideFailures> guideFailuresProvider{"guideFailuresProvider",
                                                                [](state::Ref&) { return GuideFailures{}; }};

// A first load that has not finished yet also gives false, because it has neither a value nor an
// error.
const state::Provider<bool> hasPlaylistsProvider{"hasPlaylistsProvider", [](state::Ref& ref) {
                                                   const auto& list = ref.watch(playlistsProvider);
                                                   return list.hasError() ||
                                                          (list.hasValue() && !list.value().empty());
                                                 }};

// Only invalidation matters; the value itself is never set.
const state::StateProvider<int> epgVersionProvider{"epgVersionProvider", [](state::Ref&) { return 0; }};

}  // namespace kelv
