/*
 * Drives the favourites page. It listens to the home content, the custom groups and the ad
 * configuration, and on a change it rebuilds a single list of card rows for QML. update() turns
 * the favourite channels, movies and series into fixed card models, places the inline ad and drops
 * empty rows. It then appends one row per group, keeping a card model for each group id across
 * rebuilds. Group actions run as detached coroutines that read the groups again when they finish,
 * if the view model still exists. activate maps a row name and index back to the item shown there.
 */
#include "features/favorites/presentation/favorites_view_model.h"

#include "core/async/detach.h"
#include "domain/repositories/repository_providers.h"
#include "features/ads/application/ad_manager.h"
#include "features/favorites/application/groups_with_items.h"
#include "features/favorites/favorites_log.h"
#include "features/home/application/home_content_provider.h"
#include "features/home/presentation/content_cards.h"
#include "features/player/application/player_session_controller.h"
#include "features/profiles/application/active_profile.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"
#include "shared/widgets/states/async_status.h"

namespace kelv {
namespace {

// Row names that start with this prefix are group rows, and activate strips it to get the group
// id.
const QString kGroupPrefix = QStringLiteral("group-");

// A bounds-checked lookup: a negative or too-large index gives null instead of an out-of-range
// access.
template <class T>
const T* itemAt(const std::vector<T>& items, int index) {
  if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
  return &items[static_cast<std::size_t>(index)];
}

}  // namespace

FavoritesViewModel::FavoritesViewModel(QObject* parent) : QObject(parent) {}

// Constructor for use from C++ with a known container; the one-argument constructor leaves
// container_ unset until attach is called.
FavoritesViewModel::FavoritesViewModel(state::Container& container, QObject* parent)
    : FavoritesViewModel(parent) {
  attach(container);
}

void FavoritesViewModel::attach(state::Container& container) {
  container_ = &container;
  // Both listeners call the same update, so a change in either provider rebuilds all rows.
  subscriptions_.push_back(container_->listen(homeContentProvider, [this] { update(); }));
  subscriptions_.push_back(container_->listen(groupsWithItemsProvider, [this] { update(); }));
  // The rows' titles and notices are in the interface's language.
  connect(&L10n::instance(), &L10n::languageChanged, this, &FavoritesViewModel::update);
  // The ad's place follows the ad configuration.
  subscriptions_.push_back(container_->listen(adManagerProvider, [this] {
    // Only a change in the ad's offset rebuilds the rows; other ad-manager notifications are
    // ignored.
    if (inlineAdOffset(container_->read(adManagerProvider), AdPlacement::favoritesInline) != adOffset_)
      update();
  }));
  // A first build, so the rows reflect the current provider values before any change arrives.
  update();
}

FavoritesViewModel::~FavoritesViewModel() = default;

QString FavoritesViewModel::status() const {
  const auto& value = container_->read(homeContentProvider);
  // A part that could not be read is said on the page: it is not "no favourites".
  const bool none = value.hasValue() && !value.value().favoritesError && !groupsFailed_ &&
                    value.value().favoriteChannels.empty() && value.value().favoriteMovies.empty() &&
                    value.value().favoriteSeries.empty();
  // The page counts as empty only when the favourites were read without error, the group list did
  // not fail, and there are no groups.
  return asyncStatus(value, none && groups_.empty());
}

void FavoritesViewModel::update() {
  const auto& home = container_->read(homeContentProvider);
  // The failure object is replaced on each update and becomes null once the home content has no
  // error.
  failure_ = home.hasError() ? std::make_unique<FailureInfo>(home.error()) : nullptr;
  // Without a value, the previous content is kept.
  if (home.hasValue()) content_ = home.value();
  // Each part reads apart: a group list that fails is said where the groups
  // would be, and the favourites still show.
  const auto& groups = container_->read(groupsWithItemsProvider);
  // Only a settled value without error replaces the groups. While the groups load, the previous
  // groups and failure flag stay, so the group rows do not blank out.
  if (groups.hasValue() && !groups.hasError() && !groups.isLoading()) {
    groups_ = groups.value();
    groupsFailed_ = false;
  } else if (groups.hasError()) {
    groups_.clear();
    groupsFailed_ = true;
  }

  // The rows wait for the favourites being read: the groups read first
  // would be the rows the page opens on, the favourites put in above them.
  if (home.isLoading()) {
    emit changed();
    return;
  }

  const auto& t = L10n::current();
  channels_.setCards(cards::channels(content_.favoriteChannels));
  movies_.setCards(cards::posters(content_.favoriteMovies));
  series_.setCards(cards::posters(content_.favoriteSeries));
  // Poster rows share one shape, taller and narrower (250 high, 130 wide) than the channel row's
  // 200 by 220.
  const auto posters = [](QString name, QString title, CardListModel& cards) {
    return CardRow{.name = std::move(name),
                   .title = std::move(title),
                   .wide = false,
                   .rowHeight = 250,
                   .cardWidth = 130,
                   .cards = &cards};
  };
  std::vector<CardRow> rows = {{.name = QStringLiteral("channels"),
                                .title = t.channels(),
                                .rowHeight = 200,
                                .cardWidth = 220,
                                .cards = &channels_},
                               posters(QStringLiteral("movies"), t.navMovies(), movies_),
                               posters(QStringLiteral("series"), t.navSeries(), series_)};
  // The unreadable notice is inserted at the front, above the channel row.
  if (content_.favoritesError) {
    rows.insert(rows.begin(),
                CardRow{.name = QStringLiteral("favoritesUnreadable"), .notice = t.favoritesUnreadable()});
  }
  // The offset is stored so the ad listener can tell a real change from a repeated notification.
  adOffset_ = inlineAdOffset(container_->read(adManagerProvider), AdPlacement::favoritesInline);
  placeInlineAd(rows, adOffset_, QStringLiteral("favoritesInline"));
  // Group rows are appended after this, so a group with no items still gets its row.
  dropEmptyRows(rows);
  if (groupsFailed_)
    rows.push_back({.name = QStringLiteral("groupsUnreadable"), .notice = t.groupsUnreadable()});

  std::map<std::string, std::unique_ptr<CardListModel>> groupCards;
  for (const GroupWithItems& g : groups_) {
    // A group id seen before keeps its card model, moved out of the old map, so only the models of
    // deleted groups remain there.
    auto& model = groupCards[g.group.id];
    auto old = groupCards_.find(g.group.id);
    model = old != groupCards_.end() ? std::move(old->second) : std::make_unique<CardListModel>();
    std::vector<Card> list = cards::channels(g.channels, false);
    for (const VodItem& m : g.movies) list.push_back(cards::wide(m));
    for (const Series& s : g.series) list.push_back(cards::wide(s));
    model->setCards(std::move(list));
    const QString id = QString::fromStdString(g.group.id);
    rows.push_back({.name = kGroupPrefix + id,
                    .title = QString::fromStdString(g.group.name),
                    .rowHeight = 200,
                    .cardWidth = 220,
                    .cards = model.get(),
                    .groupId = id,
                    .notice = g.itemsError ? t.groupItemsUnreadable() : QString()});
  }
  rows_.setRows(std::move(rows));
  // Models of deleted groups go once the views have dropped them.
  for (auto& [id, model] : groupCards_) {
    // Entries moved into the new map are null after the move and are skipped. The rest are
    // released from their unique_ptr, so deleteLater alone frees them.
    if (model) model.release()->deleteLater();
  }
  groupCards_ = std::move(groupCards);
  emit changed();
}

// Returns a pointer into groups_, which stays valid only until the next update replaces that
// vector.
const GroupWithItems* FavoritesViewModel::groupOf(const QString& groupId) const {
  for (const GroupWithItems& g : groups_) {
    if (g.group.id == groupId.toStdString()) return &g;
  }
  return nullptr;
}

void FavoritesViewModel::activate(const QString& row, int index) {
  auto& router = *container_->read(routerProvider);
  // The lambdas capture the router and container by reference and run only within this call.
  const auto play = [&](const Channel& c) {
    detach(container_->notifier(playerSessionProvider).playChannel(c), lcFavorites());
    router.push(QStringLiteral("/player"));
  };
  const auto openMovie = [&](const VodItem& m) {
    router.go(cards::detailPath(QStringLiteral("/movies/detail/"), m.id));
  };
  const auto openSeries = [&](const Series& s) {
    router.go(cards::detailPath(QStringLiteral("/series/detail/"), s.id));
  };
  if (row == QLatin1String("channels")) {
    if (const Channel* c = itemAt(content_.favoriteChannels, index)) play(*c);
  } else if (row == QLatin1String("movies")) {
    if (const VodItem* m = itemAt(content_.favoriteMovies, index)) openMovie(*m);
  } else if (row == QLatin1String("series")) {
    if (const Series* s = itemAt(content_.favoriteSeries, index)) openSeries(*s);
  } else if (row.startsWith(kGroupPrefix)) {
    const GroupWithItems* g = groupOf(row.mid(kGroupPrefix.size()));
    if (!g || index < 0) return;
    // Group cards are channels, then movies, then series, as built in update. For example, with 2
    // channels and 3 movies, index 4 becomes 4-2=2, the third movie.
    auto i = static_cast<std::size_t>(index);
    if (i < g->channels.size()) return play(g->channels[i]);
    i -= g->channels.size();
    if (i < g->movies.size()) return openMovie(g->movies[i]);
    i -= g->movies.size();
    if (i < g->series.size()) openSeries(g->series[i]);
  }
}

// The group actions are captureless coroutines taking their inputs as
// parameters: a lambda's captures would die with it at the first suspension.
// A failed action only logs; the list is then not read again.
void FavoritesViewModel::createGroup(const QString& name) {
  // Whitespace-only names trim to empty and are dropped before any task starts.
  const std::string trimmed = name.trimmed().toStdString();
  if (trimmed.empty()) return;
  auto task = [](QPointer<FavoritesViewModel> self, state::Container* container,
                 std::string name) -> QCoro::Task<void> {
    const std::string profileId = container->read(activeProfileIdProvider);
    if (profileId.empty()) co_return;
    auto create = container->read(libraryRepositoryProvider)->createGroup(profileId, name);
    co_await std::move(create);
    // The QPointer becomes null if the view model was destroyed during the await, and the refresh
    // is then skipped.
    if (self) self->refreshGroups();
  }(this, container_, trimmed);
  detach(std::move(task), lcFavorites());
}

void FavoritesViewModel::renameGroup(const QString& groupId, const QString& name) {
  const std::string trimmed = name.trimmed().toStdString();
  auto task = [](QPointer<FavoritesViewModel> self, state::Container* container, std::string id,
                 std::string name) -> QCoro::Task<void> {
    if (!name.empty()) {
      auto rename = container->read(libraryRepositoryProvider)->renameGroup(id, name);
      co_await std::move(rename);
    }
    if (self) self->refreshGroups();
  }(this, container_, groupId.toStdString(), trimmed);
  detach(std::move(task), lcFavorites());
}

void FavoritesViewModel::deleteGroup(const QString& groupId) {
  auto task = [](QPointer<FavoritesViewModel> self, state::Container* container,
                 std::string id) -> QCoro::Task<void> {
    auto remove = container->read(libraryRepositoryProvider)->deleteGroup(id);
    co_await std::move(remove);
    if (self) self->refreshGroups();
  }(this, container_, groupId.toStdString());
  detach(std::move(task), lcFavorites());
}

void FavoritesViewModel::removeFromGroup(const QString& groupId, int index) {
  // The index counts into the group's channels only, which come first in its row, so an index past
  // them (a movie or series card) finds nothing and returns.
  const GroupWithItems* g = groupOf(groupId);
  const Channel* channel = g ? itemAt(g->channels, index) : nullptr;
  if (!channel) return;
  auto task = [](QPointer<FavoritesViewModel> self, state::Container* container, std::string groupId,
                 std::string channelId) -> QCoro::Task<void> {
    auto remove = container->read(libraryRepositoryProvider)
                      ->removeFromGroup(groupId, {ContentType::channel, channelId});
    co_await std::move(remove);
    if (self) self->refreshGroups();
  }(this, container_, groupId.toStdString(), channel->id);
  detach(std::move(task), lcFavorites());
}

void FavoritesViewModel::refreshGroups() {
  // Signals the group change through the container, then tells QML that a change finished.
  customGroupsChanged(*container_);
  emit groupsChanged();
}

void FavoritesViewModel::retry() {
  // Both providers are invalidated, and update follows through the listeners set up in attach.
  container_->invalidate(homeContentProvider);
  container_->invalidate(groupsWithItemsProvider);
}

void FavoritesViewModel::browseLiveTv() { container_->read(routerProvider)->go(QStringLiteral("/live")); }

}  // namespace kelv
