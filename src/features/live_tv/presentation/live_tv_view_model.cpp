/*
 * Connects the live TV page to the state container. `attach` subscribes to the providers for
 * categories, channels, now/next, favourite ids, the selected category and the ad configuration,
 * and routes each change into the `ChannelListModel` or a property signal. Each per-channel action
 * runs as a detached coroutine that writes through a repository or controller, then invalidates
 * the matching provider so the stored value comes back through the same update methods. Favourite
 * and hide changes are shown at once through `pendingFavorites_` and `pendingHidden_`, which the
 * update methods lay over every provider value until it agrees. The getters dereference
 * `container_`, so `attach` must run first.
 */
#include "features/live_tv/presentation/live_tv_view_model.h"

#include "core/async/detach.h"
#include "domain/repositories/repository_providers.h"
#include "features/ads/application/ad_manager.h"
#include "features/categories/application/live_categories.h"
#include "features/favorites/application/favorites_controller.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "features/live_tv/live_tv_log.h"
#include "features/player/application/player_session_controller.h"
#include "features/profiles/application/active_profile.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"
#include "shared/widgets/states/async_status.h"

#include <algorithm>

namespace kelv {

// `container_` stays null until `attach` is called; the list model is a member whose QObject
// parent is this view model.
LiveTvViewModel::LiveTvViewModel(QObject* parent) : QObject(parent), channels_(this) {}

LiveTvViewModel::LiveTvViewModel(state::Container& container, QObject* parent) : LiveTvViewModel(parent) {
  attach(container);
}

void LiveTvViewModel::attach(state::Container& container) {
  container_ = &container;
  // Each subscription is kept in `subscriptions_`, so the listeners live exactly as long as the
  // view model. A category error becomes a `FailureInfo` and any other value clears it.
  subscriptions_.push_back(container_->listen(liveCategoriesProvider, [this] {
    const auto& value = container_->read(liveCategoriesProvider);
    categoriesFailure_ = value.hasError() ? std::make_unique<FailureInfo>(value.error()) : nullptr;
    emit categoriesChanged();
  }));
  subscriptions_.push_back(container_->listen(liveChannelsProvider, [this] { updateChannels(); }));
  subscriptions_.push_back(container_->listen(liveNowNextProvider, [this] { updateGuide(); }));
  subscriptions_.push_back(container_->listen(favoriteChannelIdsProvider, [this] { updateFavorites(); }));
  subscriptions_.push_back(
      container_->listen(selectedLiveCategoryProvider, [this] { emit selectedCategoryChanged(); }));
  subscriptions_.push_back(container_->listen(adManagerProvider, [this] { updateAdPosition(); }));
  // The initial pulls fill the model and failure info from the current values rather than waiting
  // for a first change notification.
  updateAdPosition();
  // The value is discarded here; only the listener stores the categories' failure, so this read
  // just touches the provider now.
  static_cast<void>(container_->read(liveCategoriesProvider));
  updateChannels();
  updateGuide();
  updateFavorites();
}

QString LiveTvViewModel::categoriesStatus() const {
  const auto& value = container_->read(liveCategoriesProvider);
  // The second argument reports "empty" only for a loaded, empty list; a loading or failed value
  // maps to its own status.
  return asyncStatus(value, value.hasValue() && value.value().empty());
}

QString LiveTvViewModel::channelsStatus() const {
  const auto& value = container_->read(liveChannelsProvider);
  return asyncStatus(value, value.hasValue() && value.value().empty());
}

QString LiveTvViewModel::selectedCategoryId() const {
  // No selection reads as the empty string, the same value `selectCategory` turns back into no
  // selection.
  return QString::fromStdString(container_->read(selectedLiveCategoryProvider).value_or(std::string()));
}

void LiveTvViewModel::updateChannels() {
  const auto& value = container_->read(liveChannelsProvider);
  // Without a value (still loading for the first time, or failed), the model keeps its previous
  // channels, but `channelsChanged` still fires so status and failure refresh.
  channelsFailure_ = value.hasError() ? std::make_unique<FailureInfo>(value.error()) : nullptr;
  if (value.hasValue()) {
    std::vector<Channel> channels = value.value();
    // Locally hidden channels are filtered out even while the write is in flight. Example: pending
    // {a, b}, a settled list holding only b: a is dropped from pending (the store already hides
    // it) and b stays pending and filtered. While loading, nothing is dropped because the list may
    // be stale.
    if (!pendingHidden_.empty()) {
      std::set<std::string> listed;
      std::erase_if(channels, [&](const Channel& c) {
        const bool hidden = pendingHidden_.contains(c.id);
        if (hidden) listed.insert(c.id);
        return hidden;
      });
      // A settled list without the channel has it stored hidden.
      if (!value.isLoading())
        std::erase_if(pendingHidden_, [&](const auto& id) { return !listed.contains(id); });
    }
    channels_.setChannels(std::move(channels));
  }
  emit channelsChanged();
}

// The guide and favourites keep their last values while they recompute.
void LiveTvViewModel::updateGuide() {
  const auto& value = container_->read(liveNowNextProvider);
  if (value.hasValue()) channels_.setGuide(value.value());
}

void LiveTvViewModel::updateFavorites() {
  // A value without data leaves the last favourites in place.
  const auto& value = container_->read(favoriteChannelIdsProvider);
  if (!value.hasValue()) return;
  std::vector<std::string> ids = value.value();
  // Pending toggles are laid over the stored ids. An entry is removed only when the value is
  // settled and already agrees. Example: pending {x: true} and x not stored: x is appended. Once a
  // settled reload contains x, the entry goes.
  for (auto it = pendingFavorites_.begin(); it != pendingFavorites_.end();) {
    const auto [id, favorite] = *it;
    const bool stored = std::find(ids.begin(), ids.end(), id) != ids.end();
    if (!value.isLoading() && stored == favorite) {
      it = pendingFavorites_.erase(it);
      continue;
    }
    if (favorite && !stored) ids.push_back(id);
    if (!favorite && stored) std::erase(ids, id);
    ++it;
  }
  channels_.setFavorites(std::move(ids));
}

// The inline ad's row comes from the ad configuration; 8 until one is loaded.
void LiveTvViewModel::updateAdPosition() {
  channels_.setAdPosition(inlineAdOffset(container_->read(adManagerProvider), AdPlacement::liveTvInline));
}

void LiveTvViewModel::selectCategory(const QString& id) {
  // An empty id clears the selection rather than selecting a category with an empty id.
  container_->set(selectedLiveCategoryProvider,
                  id.isEmpty() ? std::optional<std::string>() : std::optional<std::string>(id.toStdString()));
}

// Invalidating makes the provider reload; its listener then refreshes status and failure.
void LiveTvViewModel::retryCategories() { container_->invalidate(liveCategoriesProvider); }

void LiveTvViewModel::retryChannels() { container_->invalidate(liveChannelsProvider); }

QVariantMap LiveTvViewModel::channelAt(int row) const {
  const Channel* c = channels_.channelAt(row);
  // Null for the ad row and out-of-range rows, which QML sees as an empty map.
  if (!c) return {};
  return {{QStringLiteral("id"), QString::fromStdString(c->id)},
          {QStringLiteral("name"), QString::fromStdString(c->name)},
          {QStringLiteral("pinned"), c->pinned}};
}

void LiveTvViewModel::play(int row) {
  const Channel* c = channels_.channelAt(row);
  if (!c) return;
  // Playback starts detached; the router moves to the player page without waiting for the channel
  // to open.
  detach(container_->notifier(playerSessionProvider).playChannel(*c), lcLiveTv());
  container_->read(routerProvider)->push(QStringLiteral("/player"));
}

// The actions below are captureless coroutines taking their inputs as
// parameters: a lambda's captures would die with the lambda at the first
// suspension. A failed action only logs, so its sheet or dialog stays open.
void LiveTvViewModel::toggleFavorite(int row) {
  const Channel* c = channels_.channelAt(row);
  if (!c) return;
  // The pending entry and the recompute happen before the save starts, so the row flips
  // immediately.
  const bool favorite = !channels_.isFavorite(*c);
  pendingFavorites_[c->id] = favorite;
  updateFavorites();
  auto task = [](QPointer<LiveTvViewModel> self, state::Container* container, std::string id,
                 bool favorite) -> QCoro::Task<void> {
    std::exception_ptr error;
    try {
      auto save =
          container->read(favoritesControllerProvider)->setFavorite({ContentType::channel, id}, favorite);
      co_await std::move(save);
    } catch (...) {
      error = std::current_exception();
    }
    // `self` is a `QPointer`: if the view model is gone, only the invalidation runs. On failure,
    // the pending entry is dropped so the stored ids show again.
    if (error && self) {
      self->pendingFavorites_.erase(id);
      self->updateFavorites();
      emit self->actionFailed(L10n::current().settingsSaveFailed());
    }
    // This runs on success and failure alike, so a settled reload can retire the pending entry.
    container->invalidate(favoriteChannelIdsProvider);
    // Rethrowing lets `detach` log the failure with its message.
    if (error) std::rethrow_exception(error);
  }(this, container_, c->id, favorite);
  detach(std::move(task), lcLiveTv(), QStringLiteral("saving a favourite failed"));
}

void LiveTvViewModel::togglePinned(const QString& channelId) {
  bool pinned = false;
  // An id not in the list leaves `pinned` false, so the toggle pins it.
  for (const Channel& c : channels_.channels()) {
    if (c.id == channelId.toStdString()) pinned = c.pinned;
  }
  auto task = [](QPointer<LiveTvViewModel> self, state::Container* container, std::string id,
                 bool pin) -> QCoro::Task<void> {
    // There is no optimistic state: the list changes only after the save and invalidation. If the
    // save throws, neither runs and `actionDone` is not emitted; `detach` logs it.
    auto save = container->read(channelRepositoryProvider)->setPinned(id, pin);
    co_await std::move(save);
    container->invalidate(liveChannelsProvider);
    if (self) emit self->actionDone();
  }(this, container_, channelId.toStdString(), !pinned);
  detach(std::move(task), lcLiveTv());
}

void LiveTvViewModel::hideChannel(const QString& channelId) {
  const std::string id = channelId.toStdString();
  // The channel disappears and the sheet may close before the write starts.
  pendingHidden_.insert(id);
  updateChannels();
  emit actionDone();
  auto task = [](QPointer<LiveTvViewModel> self, state::Container* container,
                 std::string id) -> QCoro::Task<void> {
    std::exception_ptr error;
    try {
      auto save = container->read(channelRepositoryProvider)->setHidden(id, true);
      co_await std::move(save);
    } catch (...) {
      error = std::current_exception();
    }
    if (error && self) {
      // Removing the id means the reload triggered below no longer filters the channel, so it
      // reappears.
      self->pendingHidden_.erase(id);
      emit self->actionFailed(L10n::current().settingsSaveFailed());
    }
    container->invalidate(liveChannelsProvider);
    if (error) std::rethrow_exception(error);
  }(this, container_, id);
  detach(std::move(task), lcLiveTv(), QStringLiteral("hiding a channel failed"));
}

void LiveTvViewModel::loadGroups(const QString& channelId) {
  auto task = [](QPointer<LiveTvViewModel> self, state::Container* container,
                 QString channelId) -> QCoro::Task<void> {
    const std::string profileId = container->read(activeProfileIdProvider);
    // Without an active profile, nothing is read and `groupsReady` never fires.
    if (profileId.empty()) co_return;
    auto query = container->read(libraryRepositoryProvider)->getGroups(profileId);
    const auto groups = co_await std::move(query);
    // After the await, the view model may have been destroyed; the groups are then dropped.
    if (!self) co_return;
    QVariantList list;
    for (const CustomGroup& g : groups) {
      list.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(g.id)},
                              {QStringLiteral("name"), QString::fromStdString(g.name)}});
    }
    self->groups_ = std::move(list);
    emit self->groupsChanged();
    // `groupsReady` carries the channel id passed in, so the dialog that opens knows which channel
    // to add.
    emit self->groupsReady(channelId);
  }(this, container_, channelId);
  detach(std::move(task), lcLiveTv());
}

void LiveTvViewModel::addToGroup(const QString& groupId, const QString& channelId) {
  auto task = [](QPointer<LiveTvViewModel> self, state::Container* container, std::string groupId,
                 std::string id) -> QCoro::Task<void> {
    auto add = container->read(libraryRepositoryProvider)->addToGroup(groupId, {ContentType::channel, id});
    co_await std::move(add);
    // Other group views are told about the change even if this view model is gone; `groupDone`
    // fires only on success.
    customGroupsChanged(*container);
    if (self) emit self->groupDone();
  }(this, container_, groupId.toStdString(), channelId.toStdString());
  detach(std::move(task), lcLiveTv());
}

void LiveTvViewModel::createGroupAndAdd(const QString& name, const QString& channelId) {
  const std::string trimmed = name.trimmed().toStdString();
  // A blank name closes the dialog without starting any write.
  if (trimmed.empty()) {
    emit groupDone();
    return;
  }
  auto task = [](QPointer<LiveTvViewModel> self, state::Container* container, std::string name,
                 std::string id) -> QCoro::Task<void> {
    const std::string profileId = container->read(activeProfileIdProvider);
    // Without an active profile, the coroutine returns without creating a group or emitting
    // `groupDone`.
    if (profileId.empty()) co_return;
    const auto library = container->read(libraryRepositoryProvider);
    auto create = library->createGroup(profileId, name);
    const CustomGroup group = co_await std::move(create);
    // Adding waits for the created group's id, so the two writes run strictly in sequence.
    auto add = library->addToGroup(group.id, {ContentType::channel, id});
    co_await std::move(add);
    customGroupsChanged(*container);
    if (self) emit self->groupDone();
  }(this, container_, trimmed, channelId.toStdString());
  detach(std::move(task), lcLiveTv());
}

void LiveTvViewModel::openMultiScreen() {
  container_->read(routerProvider)->push(QStringLiteral("/multiscreen"));
}

void LiveTvViewModel::managePlaylists() { container_->read(routerProvider)->go(QStringLiteral("/settings")); }

}  // namespace kelv
