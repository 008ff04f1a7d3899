/*
 * Drives what a detail page shares once it has an item id and a container. start runs once, from
 * componentComplete, from setItemId after completion or from a subclass constructor. It subscribes
 * to the parental-control, unlock, active-profile and player-session providers, lets the subclass
 * listen to its own providers, then computes the first state. Later detail changes go through
 * detailChanged, which rebuilds the failure, asks for the favourite flag once after a successful
 * load, and emits changed. status derives loading, error, missing, locked or ready from that
 * state. Favourite queries and toggles run as detached coroutines that write back only while the
 * object still exists.
 */
#include "features/library/presentation/detail_view_model.h"

#include "core/async/detach.h"
#include "features/favorites/application/favorites_controller.h"
#include "features/library/application/library_providers.h"
#include "features/library/library_log.h"
#include "features/player/application/player_session_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/application/parental_lock_state.h"
#include "features/settings/application/parental_control_controller.h"
#include "routing/router_provider.h"

#include <QPointer>

namespace kelv {

// The container may be null here; attach can supply it later.
DetailViewModel::DetailViewModel(QObject* parent, state::Container* container)
    : QObject(parent), container_(container) {}

void DetailViewModel::attach(state::Container& container) { container_ = &container; }

void DetailViewModel::componentComplete() {
  completed_ = true;
  start();
}

// The route's parameters may reach the page only after it is complete.
void DetailViewModel::setItemId(const QString& id) {
  // Once started, the id is fixed, because the subscriptions made in start already depend on it;
  // an unchanged id emits nothing.
  if (started_ || id.toStdString() == id_) return;
  id_ = id.toStdString();
  emit itemIdChanged();
  // Before completion the id is only stored, and componentComplete starts later.
  if (completed_) start();
}

void DetailViewModel::start() {
  // Needs both a container and a non-empty id; started_ turns repeated calls into no-ops.
  if (started_ || !container_ || id_.empty()) return;
  started_ = true;
  // Lock, unlock and profile changes can switch the locked status, so each one just re-emits
  // changed.
  for (const state::ProviderBase* p : std::initializer_list<const state::ProviderBase*>{
           &parentalControlProvider, &parentalUnlockedProvider, &activeProfileProvider}) {
    subscriptions_.push_back(container_->listen(*p, [this] { emit changed(); }));
  }
  // Playback started here saves its position when it stops: read it again.
  subscriptions_.push_back(container_->listen(playerSessionProvider, [this] {
    const bool playing = container_->read(playerSessionProvider).nowPlaying.has_value();
    // Only the playing-to-stopped edge invalidates. wasPlaying_ starts false, so a session that is
    // already idle at start triggers nothing.
    if (wasPlaying_ && !playing) invalidateProgress();
    wasPlaying_ = playing;
  }));
  // The subclass subscribes first, then detailChanged computes the page's state from the current
  // values.
  listen();
  detailChanged();
}

void DetailViewModel::detailChanged() {
  // An empty exception_ptr converts to false, so e is null while loading and on success; a stale
  // error is ignored during a reload.
  const std::exception_ptr e = loading() || !error() ? nullptr : error();
  failure_ = e ? std::make_unique<FailureInfo>(e) : nullptr;
  // favoriteAsked_ limits the query to the first loaded, error-free, existing item; later reloads
  // don't ask again.
  if (!loading() && !e && exists() && !favoriteAsked_) askFavorite();
  emit changed();
}

QString DetailViewModel::status() const {
  // Precedence is loading, then error, then missing, then locked; without a container or id the
  // page counts as loading.
  if (!container_ || id_.empty() || loading()) return QStringLiteral("loading");
  if (failure_) return QStringLiteral("error");
  if (!exists()) return QStringLiteral("missing");
  return locked() ? QStringLiteral("locked") : QStringLiteral("ready");
}

bool DetailViewModel::locked() const {
  // A PIN accepted on this page keeps it open whatever the current lock says.
  if (pinAccepted_) return false;
  const ParentalLock lock = readParentalLock(*container_);
  return lockedBy(lock);
}

bool DetailViewModel::canUnlock() const {
  // False without a container; otherwise it follows whether parental control is enabled.
  return container_ && container_->read(parentalControlProvider).enabled();
}

void DetailViewModel::unlock() {
  if (!canUnlock()) return;
  // The prompt gets the stored PIN hash, and the outcome comes back only through answerPin.
  emit pinPromptRequested(QString::fromStdString(*container_->read(parentalControlProvider).pinHash));
}

void DetailViewModel::answerPin(bool accepted) {
  // A rejected PIN changes nothing.
  if (!accepted || !container_) return;
  pinAccepted_ = true;
  // The same as opening the lock in the settings: for the rest of this run.
  container_->set(parentalUnlockedProvider, true);
  emit changed();
}

void DetailViewModel::retry() {
  // Before start no detail provider keyed by the id is being read, so there is nothing to
  // invalidate.
  if (container_ && started_) invalidateDetail();
}

void DetailViewModel::back() {
  if (!container_) return;
  // Opened over another page (search), back returns to it; otherwise to the grid.
  auto router = container_->read(routerProvider);
  if (router->canPop()) {
    router->pop();
  } else {
    // The grid has the keyboard on this item's poster again.
    const bool movies = gridLocation() == QStringLiteral("/movies");
    // Leaves this id for the grid, which reads it and clears it in its own start to find the
    // poster's row.
    container_->set(movies ? backFromMovieProvider : backFromSeriesProvider, std::optional<std::string>(id_));
    router->go(gridLocation());
  }
}

void DetailViewModel::askFavorite() {
  // Set before the coroutine runs, so another detailChanged during the await doesn't ask again.
  favoriteAsked_ = true;
  auto task = [](QPointer<DetailViewModel> self, std::shared_ptr<FavoritesController> favorites,
                 ContentRef ref) -> QCoro::Task<void> {
    auto ask = favorites->isFavorite(std::move(ref));
    const bool answer = co_await std::move(ask);
    // The QPointer becomes null if the page was destroyed during the await; the controller is held
    // by shared_ptr for the whole task.
    if (!self) co_return;
    self->favorite_ = answer;
    emit self->favoriteChanged();
  }(this, container_->read(favoritesControllerProvider), contentRef());
  detach(std::move(task), lcLibrary());
}

void DetailViewModel::toggleFavorite() {
  // Toggling needs a ready page: not loading, failed, missing or locked.
  if (!container_ || status() != QStringLiteral("ready")) return;
  auto task = [](QPointer<DetailViewModel> self, std::shared_ptr<FavoritesController> favorites,
                 ContentRef ref) -> QCoro::Task<void> {
    auto toggle = favorites->toggle(std::move(ref));
    const bool answer = co_await std::move(toggle);
    if (!self) co_return;
    // The flag is taken from the toggle's result and is not flipped locally.
    self->favorite_ = answer;
    emit self->favoriteChanged();
  }(this, container_->read(favoritesControllerProvider), contentRef());
  detach(std::move(task), lcLibrary());
}

}  // namespace kelv
