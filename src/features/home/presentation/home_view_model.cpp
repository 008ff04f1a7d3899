/*
 * Exposes the home page to QML. It listens to the home content and ad manager providers and turns
 * each new content value into card list models and an ordered list of rows. It sends card taps and
 * "see all" requests to the player session or the router. attach must run before any other method,
 * because each one reads through container_. update keeps content_ in step with the card models,
 * so a row index resolves to the same item in activate. Only a value replaces the rows; while
 * loading or failed, the last rows stay and only status and failure change.
 */
#include "features/home/presentation/home_view_model.h"

#include "core/async/detach.h"
#include "features/ads/application/ad_manager.h"
#include "features/home/application/home_content_provider.h"
#include "features/home/home_log.h"
#include "features/home/presentation/content_cards.h"
#include "features/player/application/player_session_controller.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"
#include "shared/widgets/states/async_status.h"

namespace kelv {
namespace {

// A negative or too-large index from QML gives null instead of reading outside the vector.
template <class T>
const T* itemAt(const std::vector<T>& items, int index) {
  if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
  return &items[static_cast<std::size_t>(index)];
}

}  // namespace

HomeViewModel::HomeViewModel(QObject* parent) : QObject(parent) {}

// The one-argument constructor leaves container_ null until attach is called.
HomeViewModel::HomeViewModel(state::Container& container, QObject* parent) : HomeViewModel(parent) {
  attach(container);
}

void HomeViewModel::attach(state::Container& container) {
  container_ = &container;
  subscriptions_.push_back(container_->listen(homeContentProvider, [this] { update(); }));
  // The ad's place follows the ad configuration.
  subscriptions_.push_back(container_->listen(adManagerProvider, [this] {
    // Rebuilds only when the computed ad offset moves, so ad changes that leave the offset alone
    // cause no row reset.
    if (inlineAdOffset(container_->read(adManagerProvider), AdPlacement::homeInline) != adOffset_) update();
  }));
  // Builds the first rows from the provider's current value without waiting for a change.
  update();
}

QString HomeViewModel::status() const {
  const auto& value = container_->read(homeContentProvider);
  // A value whose isEmpty() is true reports "empty". isEmpty ignores the favourite movies and
  // series, so a page with only those still reads empty.
  return asyncStatus(value, value.hasValue() && value.value().isEmpty());
}

void HomeViewModel::update() {
  const auto& value = container_->read(homeContentProvider);
  // Reset on every update, so a successful reload drops an earlier failure.
  failure_ = value.hasError() ? std::make_unique<FailureInfo>(value.error()) : nullptr;
  if (value.hasValue()) {
    // Kept so activate can map a row index back to the item the card was built from.
    content_ = value.value();
    std::vector<Card> resume;
    for (const ResumeItem& item : content_.continueWatching) resume.push_back(cards::resume(item));
    continueWatching_.setCards(std::move(resume));
    favoriteChannels_.setCards(cards::channels(content_.favoriteChannels));
    recentChannels_.setCards(cards::channels(content_.recentChannels));
    liveNow_.setCards(cards::channels(content_.liveNow, true, L10n::current().liveBadge()));
    recentMovies_.setCards(cards::posters(content_.recentMovies));
    recentSeries_.setCards(cards::posters(content_.recentSeries));
    favoriteMovies_.setCards(cards::posters(content_.favoriteMovies));
    favoriteSeries_.setCards(cards::posters(content_.favoriteSeries));
    const auto& t = L10n::current();
    // wide keeps CardRow's default layout; posters narrows it to 140-wide cards in a 260-high row.
    const auto wide = [](QString name, QString title, CardListModel& cards, bool seeAll) {
      return CardRow{.name = std::move(name), .title = std::move(title), .seeAll = seeAll, .cards = &cards};
    };
    const auto posters = [](QString name, QString title, CardListModel& cards, bool seeAll) {
      return CardRow{.name = std::move(name),
                     .title = std::move(title),
                     .wide = false,
                     .rowHeight = 260,
                     .cardWidth = 140,
                     .seeAll = seeAll,
                     .cards = &cards};
    };
    // This order is the page order. The ad is placed before dropEmptyRows runs, so it goes into
    // the full list of eight rows.
    std::vector<CardRow> all = {
        wide(QStringLiteral("continueWatching"), t.continueWatching(), continueWatching_, false),
        wide(QStringLiteral("favoriteChannels"), t.favoriteChannels(), favoriteChannels_, true),
        wide(QStringLiteral("recentChannels"), t.recentlyWatched(), recentChannels_, false),
        wide(QStringLiteral("liveNow"), t.liveNow(), liveNow_, true),
        posters(QStringLiteral("recentMovies"), t.recentlyAddedMovies(), recentMovies_, true),
        posters(QStringLiteral("recentSeries"), t.recentlyAddedSeries(), recentSeries_, true),
        posters(QStringLiteral("favoriteMovies"), t.favoriteMovies(), favoriteMovies_, false),
        posters(QStringLiteral("favoriteSeries"), t.favoriteSeries(), favoriteSeries_, false)};
    adOffset_ = inlineAdOffset(container_->read(adManagerProvider), AdPlacement::homeInline);
    placeInlineAd(all, adOffset_, QStringLiteral("homeInline"));
    dropEmptyRows(all);
    rows_.setRows(std::move(all));
  }
  // Emitted even without a value, so status and failure refresh while loading or on error.
  emit changed();
}

void HomeViewModel::activate(const QString& row, int index) {
  auto& session = container_->notifier(playerSessionProvider);
  auto& router = *container_->read(routerProvider);
  const auto playChannel = [&](const std::vector<Channel>& list) {
    if (const Channel* c = itemAt(list, index)) {
      // Playback is started detached, logging under lcHome, and the player page is pushed without
      // waiting for it.
      detach(session.playChannel(*c), lcHome());
      router.push(QStringLiteral("/player"));
    }
  };
  const auto openMovie = [&](const std::vector<VodItem>& list) {
    if (const VodItem* m = itemAt(list, index))
      router.go(cards::detailPath(QStringLiteral("/movies/detail/"), m->id));
  };
  const auto openSeries = [&](const std::vector<Series>& list) {
    if (const Series* s = itemAt(list, index))
      router.go(cards::detailPath(QStringLiteral("/series/detail/"), s->id));
  };
  if (row == QLatin1String("continueWatching")) {
    const ResumeItem* item = itemAt(content_.continueWatching, index);
    if (!item) return;
    if (item->movie) {
      detach(session.playMovie(*item->movie), lcHome());
    } else if (item->episode) {
      // The series title is passed only while the episode's series is still known.
      const auto seriesTitle = item->series ? std::optional<std::string>(item->series->title) : std::nullopt;
      detach(session.playEpisode(*item->episode, seriesTitle), lcHome());
    }
    router.push(QStringLiteral("/player"));
  } else if (row == QLatin1String("favoriteChannels")) {
    playChannel(content_.favoriteChannels);
  } else if (row == QLatin1String("recentChannels")) {
    playChannel(content_.recentChannels);
  } else if (row == QLatin1String("liveNow")) {
    playChannel(content_.liveNow);
  } else if (row == QLatin1String("recentMovies")) {
    openMovie(content_.recentMovies);
  } else if (row == QLatin1String("favoriteMovies")) {
    openMovie(content_.favoriteMovies);
  } else if (row == QLatin1String("recentSeries")) {
    openSeries(content_.recentSeries);
  } else if (row == QLatin1String("favoriteSeries")) {
    openSeries(content_.favoriteSeries);
  }
}

void HomeViewModel::seeAll(const QString& row) {
  // Rows missing from this table, such as continueWatching or recentChannels, do nothing; those
  // rows are also built with seeAll false.
  static const QHash<QString, QString> targets = {
      {QStringLiteral("favoriteChannels"), QStringLiteral("/favorites")},
      {QStringLiteral("liveNow"), QStringLiteral("/live")},
      {QStringLiteral("recentMovies"), QStringLiteral("/movies")},
      {QStringLiteral("recentSeries"), QStringLiteral("/series")}};
  const QString target = targets.value(row);
  if (!target.isEmpty()) container_->read(routerProvider)->go(target);
}

// Invalidating the provider recomputes it; the listener set in attach then calls update with the
// new state.
void HomeViewModel::refresh() { container_->invalidate(homeContentProvider); }

void HomeViewModel::browseLiveTv() { container_->read(routerProvider)->go(QStringLiteral("/live")); }

}  // namespace kelv
