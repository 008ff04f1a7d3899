/*
 * Backs the movies or series grid. It subscribes to the pager, sort and category providers of its
 * kind and to the ad configuration. On each pager change it turns the loaded items into poster
 * rows and splits them around the inline ad into two models. The split point is the ad's offset,
 * used only while adShown is true. The second grid's trailer shows a spinner while more pages
 * exist or a retry after a failed page. It also restores the returning item's row, builds the
 * localised sort menu, sizes tiles and routes an opened item to its detail page.
 */
#include "features/library/presentation/library_grid_view_model.h"

#include "features/ads/application/ad_manager.h"
#include "features/library/application/library_providers.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace kelv {
namespace {

template <class Item>
std::vector<PosterRow> rowsOf(const std::vector<Item>& items) {
  // Works for any item type with an id, a title, an optional poster URL and an optional year; a
  // missing poster or year becomes an empty string.
  std::vector<PosterRow> rows;
  rows.reserve(items.size());
  for (const Item& item : items) {
    rows.push_back({QString::fromStdString(item.id), QString::fromStdString(item.title),
                    QString::fromStdString(item.posterUrl.value_or(std::string())),
                    item.year ? QString::number(*item.year) : QString()});
  }
  return rows;
}

template <class Item>
PosterGridModel::Trailer trailerOf(const LibraryPage<Item>& page) {
  // A failed further page shows the retry cell even when more pages remain.
  if (page.pageFailed) return PosterGridModel::Trailer::retry;
  return page.hasMore ? PosterGridModel::Trailer::spinner : PosterGridModel::Trailer::none;
}

}  // namespace

LibraryGridViewModel::LibraryGridViewModel(QObject* parent)
    : QObject(parent), leadPosters_(this), posters_(this), sortOptions_(this) {
  // A language change rebuilds the sort labels and re-emits the localised texts.
  connect(&L10n::instance(), &L10n::languageChanged, this, [this] {
    refreshSortOptions();
    emit textsChanged();
  });
}

LibraryGridViewModel::LibraryGridViewModel(state::Container& container, QString kind, QObject* parent)
    : LibraryGridViewModel(parent) {
  attach(container);
  kind_ = std::move(kind);
  start();
}

LibraryGridViewModel::~LibraryGridViewModel() = default;

void LibraryGridViewModel::attach(state::Container& container) { container_ = &container; }

void LibraryGridViewModel::componentComplete() { start(); }

void LibraryGridViewModel::setKind(const QString& kind) {
  // The kind is fixed after start because the subscriptions were chosen by it.
  if (started_ || kind == kind_) return;
  kind_ = kind;
  emit kindChanged();
  emit textsChanged();
}

void LibraryGridViewModel::start() {
  if (started_ || !container_) return;
  started_ = true;
  // Once: a grid opened later from the sidebar starts at its top.
  const auto& opened = movies() ? backFromMovieProvider : backFromSeriesProvider;
  // An empty returnId_ means there is no row to restore, and findReturnRow then keeps -1.
  returnId_ = container_->read(opened).value_or(std::string());
  container_->set(opened, std::optional<std::string>());
  const auto sorted = [this] {
    refreshSortOptions();
    emit startOver();
  };
  const auto selected = [this] {
    emit selectionChanged();
    emit startOver();
  };
  if (movies()) {
    subscriptions_.push_back(container_->listen(moviesPagerProvider, [this] { refresh(); }));
    subscriptions_.push_back(container_->listen(movieSortProvider, sorted));
    subscriptions_.push_back(container_->listen(selectedMovieCategoryProvider, selected));
  } else {
    subscriptions_.push_back(container_->listen(seriesPagerProvider, [this] { refresh(); }));
    subscriptions_.push_back(container_->listen(seriesSortProvider, sorted));
    subscriptions_.push_back(container_->listen(selectedSeriesCategoryProvider, selected));
  }
  // The ad's place follows the ad configuration.
  subscriptions_.push_back(container_->listen(adManagerProvider, [this] {
    // Only a changed offset refreshes; other ad-manager updates are ignored.
    if (adOffset() != adOffset_) refresh();
  }));
  // The first state is computed after subscribing, and selectionChanged lets bindings read the
  // category.
  refreshSortOptions();
  refresh();
  emit selectionChanged();
}

void LibraryGridViewModel::refresh() {
  if (!container_) return;
  PosterGridModel::Trailer trailer = PosterGridModel::Trailer::none;
  auto apply = [&](const auto& value) {
    // An error counts only when loading is over, so a reload clears the previous failure.
    failure_ =
        value.hasError() && !value.isLoading() ? std::make_unique<FailureInfo>(value.error()) : nullptr;
    if (value.hasValue() && !value.isLoading()) {
      items_ = rowsOf(value.value().items);
      trailer = trailerOf(value.value());
    } else {
      // While loading or on error the items are emptied and the trailer stays none.
      items_.clear();
    }
  };
  if (movies()) {
    apply(container_->read(moviesPagerProvider));
  } else {
    apply(container_->read(seriesPagerProvider));
  }
  // adOffset_ caches the offset used by split and adPlacement; the ad listener compares the fresh
  // value against it.
  adOffset_ = adOffset();
  split(trailer);
  emit pageChanged();
}

int LibraryGridViewModel::adOffset() const {
  // Negative results become 0, so after a refresh adOffset_ is never negative.
  return std::max(0, inlineAdOffset(container_->read(adManagerProvider),
                                    movies() ? AdPlacement::moviesInline : AdPlacement::seriesInline));
}

void LibraryGridViewModel::setAdShown(bool shown) {
  if (shown == adShown_) return;
  adShown_ = shown;
  // Re-splits with the trailer the second grid already shows, since the pager state hasn't
  // changed.
  split(posters_.trailer());
}

void LibraryGridViewModel::split(PosterGridModel::Trailer trailer) {
  // For example, offset 6 with 20 items puts 6 in leadPosters and 14 in posters; offset 30 with 20
  // items puts all 20 before the ad; with no ad shown, lead is 0 and every item goes to posters.
  const auto lead =
      adShown_ ? static_cast<std::ptrdiff_t>(std::clamp<std::size_t>(adOffset_, 0, items_.size())) : 0;
  // The grid that grows changes first, so no item is ever in neither.
  std::vector<PosterRow> before(items_.begin(), items_.begin() + lead);
  std::vector<PosterRow> after(items_.begin() + lead, items_.end());
  // For example, when the ad appears the lead grid grows from 0 to 6 and is set first; when it
  // goes away posters grows and is set first.
  if (before.size() >= leadPosters_.rows().size()) {
    leadPosters_.setRows(std::move(before));
    posters_.setRows(std::move(after), trailer);
  } else {
    posters_.setRows(std::move(after), trailer);
    leadPosters_.setRows(std::move(before));
  }
  // The split shifts the row indexes of posters, so the return row is recomputed after each split.
  findReturnRow();
  emit splitChanged();
}

void LibraryGridViewModel::findReturnRow() {
  const std::vector<PosterRow>& rows = posters_.rows();
  const QString id = QString::fromStdString(returnId_);
  const auto at =
      std::find_if(rows.begin(), rows.end(), [&id](const PosterRow& row) { return row.id == id; });
  // The row counts within posters only, so an item that sits in leadPosters yields -1.
  const int row = returnId_.empty() || at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
  if (row == returnRow_) return;
  returnRow_ = row;
  emit returnRowChanged();
}

QString LibraryGridViewModel::adPlacement() const {
  // Empty when the offset reaches the item count; for example, offset 6 with 6 items places no ad.
  if (adOffset_ < 0 || static_cast<std::size_t>(adOffset_) >= items_.size()) return {};
  return movies() ? QStringLiteral("moviesInline") : QStringLiteral("seriesInline");
}

QString LibraryGridViewModel::status() const {
  if (!container_) return QStringLiteral("loading");
  auto of = [](const auto& value) {
    // Unlike refresh, loading wins here even when an error is present, and a loaded page without
    // items reads as empty.
    if (value.isLoading()) return QStringLiteral("loading");
    if (value.hasError()) return QStringLiteral("error");
    return value.value().items.empty() ? QStringLiteral("empty") : QStringLiteral("ready");
  };
  return movies() ? of(container_->read(moviesPagerProvider)) : of(container_->read(seriesPagerProvider));
}

QString LibraryGridViewModel::selectedCategoryId() const {
  if (!container_) return {};
  const auto& selected =
      container_->read(movies() ? selectedMovieCategoryProvider : selectedSeriesCategoryProvider);
  return QString::fromStdString(selected.value_or(std::string()));
}

QString LibraryGridViewModel::title() const {
  return movies() ? L10n::current().navMovies() : L10n::current().navSeries();
}

QString LibraryGridViewModel::emptyIcon() const {
  return movies() ? QStringLiteral("movie") : QStringLiteral("video_library");
}

QString LibraryGridViewModel::emptyTitle() const {
  return movies() ? L10n::current().noMoviesTitle() : L10n::current().noSeriesTitle();
}

QString LibraryGridViewModel::emptyBody() const {
  return movies() ? L10n::current().noMoviesBody() : L10n::current().noSeriesBody();
}

void LibraryGridViewModel::refreshSortOptions() {
  const auto& t = L10n::current();
  // Without a container the menu checks recent.
  const VodSort current =
      container_ ? container_->read(movies() ? movieSortProvider : seriesSortProvider) : VodSort::recent;
  const std::pair<VodSort, QString> entries[] = {{VodSort::recent, t.sortRecent()},
                                                 {VodSort::nameAsc, t.sortAZ()},
                                                 {VodSort::year, t.sortYear()},
                                                 {VodSort::rating, t.sortRating()}};
  std::vector<OptionEntry> options;
  for (const auto& [sort, label] : entries) {
    OptionEntry entry;
    entry.label = label;
    entry.value = static_cast<int>(sort);
    entry.checkable = true;
    // The entry of the current sort is checked.
    entry.checked = sort == current;
    // The key is "sort-" followed by the enum's name.
    entry.key = QStringLiteral("sort-") + QString::fromUtf8(enumName(sort));
    options.push_back(std::move(entry));
  }
  sortOptions_.setEntries(std::move(options));
}

double LibraryGridViewModel::tileWidth(double width) {
  if (width <= 0) return 0;
  // For example, width 500 gives ceil(516 / 166) = 4 columns, so tiles are (500 − 48) / 4 = 113
  // wide; three columns would be 156, over the 150 maximum. Width 100 gives 1 column 100 wide.
  const int columns = std::max(1, static_cast<int>(std::ceil((width + kGap) / (kMaxTileWidth + kGap))));
  return (width - kGap * (columns - 1)) / columns;
}

void LibraryGridViewModel::selectCategory(const QString& id) {
  if (!container_) return;
  // An empty id sets the selection to nullopt.
  const std::optional<std::string> value =
      id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString());
  container_->set(movies() ? selectedMovieCategoryProvider : selectedSeriesCategoryProvider, value);
}

void LibraryGridViewModel::setSort(int sort) {
  // Accepts only 0 through the value of VodSort::rating.
  if (!container_ || sort < 0 || sort > static_cast<int>(VodSort::rating)) return;
  container_->set(movies() ? movieSortProvider : seriesSortProvider, static_cast<VodSort>(sort));
}

void LibraryGridViewModel::scrolled(double remaining) {
  // For example, 400 left to scroll is under kLoadAhead (600), so the next page is requested.
  if (remaining < kLoadAhead) loadMore();
}

void LibraryGridViewModel::loadMore() {
  if (!container_) return;
  if (movies()) {
    container_->notifier(moviesPagerProvider).loadMore();
  } else {
    container_->notifier(seriesPagerProvider).loadMore();
  }
}

void LibraryGridViewModel::retry() {
  if (container_)
    container_->invalidate(movies() ? static_cast<const state::ProviderBase&>(moviesPagerProvider)
                                    : seriesPagerProvider);
}

void LibraryGridViewModel::retryPage() {
  if (!container_) return;
  if (movies()) {
    container_->notifier(moviesPagerProvider).retryPage();
  } else {
    container_->notifier(seriesPagerProvider).retryPage();
  }
}

void LibraryGridViewModel::open(int index) {
  // index counts the whole item list, across both grids.
  if (!container_ || index < 0 || index >= itemCount()) return;
  container_->notifier(adManagerProvider).recordAction();
  // The id is percent-encoded, so a slash or another reserved character stays inside the :id route
  // segment.
  const QString id = QString::fromLatin1(QUrl::toPercentEncoding(items_[static_cast<std::size_t>(index)].id));
  container_->read(routerProvider)
      ->go((movies() ? QStringLiteral("/movies/detail/") : QStringLiteral("/series/detail/")) + id);
}

}  // namespace kelv
