/*
 * Drives the search page. A debouncer delays edits before runSearch starts a coroutine on the
 * search service, and showResults stores the answer and rebuilds five row models. generation_ is
 * bumped by each search and by clear, so a late answer to an older query is dropped. alive_ lets
 * detached coroutines notice that the view model is gone. activate saves the shown search in
 * lastSearchProvider before navigating, and componentComplete restores it for the same profile.
 */
#include "features/search/presentation/search_view_model.h"

#include "core/async/detach.h"
#include "core/logging/app_logger.h"
#include "core/utils/uri_text.h"
#include "data/repositories/repository_providers.h"
#include "features/player/application/player_session_controller.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/search/application/search_providers.h"
#include "features/search/search_log.h"
#include "l10n/date_formats.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"

namespace kelv {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }
// An absent value becomes a null QString, which QML shows as empty.
QString qs(const std::optional<std::string>& text) { return text ? qs(*text) : QString(); }

// Builds a router path by appending the id to the base through UriText::appendEncoded.
QString detailLocation(const char* base, const std::string& id) {
  std::string location = base;
  UriText::appendEncoded(location, id, false);
  return qs(location);
}

}  // namespace

SearchViewModel::SearchViewModel(QObject* parent) : QObject(parent) {}

SearchViewModel::SearchViewModel(state::Container& container, QObject* parent) : SearchViewModel(parent) {
  attach(container);
}

SearchViewModel::~SearchViewModel() = default;

void SearchViewModel::attach(state::Container& container) {
  container_ = &container;
  programSheet_.setContainer(&container);
  // The debouncer exists only after attach, and setQuery and clear check for it, so edits made
  // before a container is attached are ignored.
  debouncer_ = std::make_unique<Debouncer>(std::chrono::milliseconds(kDebounceMs));
  // The index is read again right after an import or guide refresh, not at
  // the next search.
  const auto refresh = [this] { container_->read(searchServiceProvider)->refreshIndex(); };
  subscriptions_.push_back(container_->listen(playlistsProvider, refresh));
  subscriptions_.push_back(container_->listen(epgVersionProvider, refresh));
  // A language change rebuilds the rows because programme subtitles are formatted dates.
  connect(&L10n::instance(), &L10n::languageChanged, this, &SearchViewModel::updateRows);
  // Runs once now, so the first search uses a current index.
  refresh();
  loadRecent();
}

void SearchViewModel::componentComplete() {
  if (!container_) return;
  const LastSearch& last = container_->read(lastSearchProvider);
  // Only a saved search that has results and belongs to the active profile is restored.
  if (!last.results || last.profileId != container_->read(activeProfileIdProvider)) return;
  query_ = last.query;
  // The field gets the saved text back, and the saved results are shown without searching again.
  emit queryReplaced(last.query);
  showResults(*last.results, true);
}

QString SearchViewModel::view() const {
  // hasQuery_ false means idle even when results are stored, for example after a one-character
  // query.
  if (!hasQuery_) return QStringLiteral("idle");
  return results_.isEmpty() ? QStringLiteral("noResults") : QStringLiteral("results");
}

void SearchViewModel::loadRecent() {
  const std::string profileId = container_->read(activeProfileIdProvider);
  // Without an active profile, recent_ stays as it was.
  if (profileId.empty()) return;
  // The coroutine is a captureless lambda that takes everything as parameters, so its state lives
  // in the coroutine frame and not in a lambda object that ends once detach has started it.
  auto task = [](SearchViewModel* self, std::weak_ptr<bool> alive, std::shared_ptr<LibraryRepository> library,
                 std::string profileId) -> QCoro::Task<void> {
    std::vector<std::string> recent;
    try {
      auto read = library->getRecentSearches(profileId);
      recent = co_await std::move(read);
    } catch (...) {
      // On failure, recent_ keeps its previous list.
      AppLogger::instance().warning(lcSearch(), QStringLiteral("recent searches not read"),
                                    std::current_exception());
      co_return;
    }
    // self is a raw pointer. alive_ is owned only by the view model, so the weak copy expires once
    // the view model is destroyed.
    if (alive.expired()) co_return;
    QStringList list;
    for (const auto& query : recent) {
      // Keeps at most kRecentShown (10) entries, in the order the repository gives them.
      if (list.size() == kRecentShown) break;
      list.append(qs(query));
    }
    self->recent_ = list;
    emit self->recentSearchesChanged();
  };
  detach(task(this, alive_, container_->read(libraryRepositoryProvider), profileId), lcSearch());
}

void SearchViewModel::setQuery(const QString& text) {
  if (!debouncer_) return;
  // According to the class comment, only the last edit within kDebounceMs runs. Typing "abc"
  // quickly therefore searches "abc" once.
  debouncer_->run([this, text] { runSearch(text); });
}

void SearchViewModel::chooseRecent(const QString& text) {
  // Emitted first, so the field shows the chip text before its search runs.
  emit queryReplaced(text);
  setQuery(text);
}

void SearchViewModel::clear() {
  // The debouncer is disposed and generation_ is bumped, so neither a pending edit nor a search
  // already running can show results after clearing.
  if (debouncer_) debouncer_->dispose();
  ++generation_;
  query_.clear();
  // An emptied LastSearch has no results, so componentComplete will not restore it.
  if (container_) container_->set(lastSearchProvider, LastSearch{});
  emit queryReplaced(QString());
  showResults(SearchResults::empty(), false);
}

void SearchViewModel::runSearch(QString text) {
  // The generation captured here is compared when the answer arrives.
  const quint64 generation = ++generation_;
  auto task = [](SearchViewModel* self, std::weak_ptr<bool> alive, quint64 generation,
                 state::Container* container, QString text) -> QCoro::Task<void> {
    auto service = container->read(searchServiceProvider);
    // The filter is read when the search starts, not when its answer arrives.
    auto search = service->search(text, currentSearchFilter(*container));
    // A failed search keeps the previous results and saves nothing.
    std::optional<SearchResults> found = co_await std::move(search);
    // The answer is dropped in three cases: the view model is gone, the search failed, or a newer
    // search or clear has bumped generation_. For example, if searches 4 and 5 are running and 4
    // answers last, 4 is dropped.
    if (alive.expired() || !found || generation != self->generation_) co_return;
    const QString trimmed = text.trimmed();
    // The untrimmed text is kept, since activate saves it and componentComplete puts it back in
    // the field.
    self->query_ = text;
    // A trimmed length under 2 stores the results but shows the idle view. For example, "  a "
    // trims to "a".
    self->showResults(std::move(*found), trimmed.size() >= 2);
    const std::string profileId = container->read(activeProfileIdProvider);
    // A search is saved as recent only when a profile is active and the trimmed text has 3 or more
    // characters. The text is saved trimmed, and a failed save is only logged.
    if (!profileId.empty() && trimmed.size() >= 3) {
      detach(container->read(libraryRepositoryProvider)->addRecentSearch(profileId, trimmed.toStdString()),
             lcSearch(), QStringLiteral("recent search not saved"));
    }
  };
  detach(task(this, alive_, generation, container_, std::move(text)), lcSearch(),
         QStringLiteral("search failed"));
}

void SearchViewModel::showResults(SearchResults results, bool hasQuery) {
  // Comparing view() before and after decides whether viewChanged fires. resultsShown fires on
  // every call.
  const QString before = view();
  results_ = std::move(results);
  hasQuery_ = hasQuery;
  updateRows();
  if (view() != before) emit viewChanged();
  emit resultsShown();
}

// One vector is reused for all five kinds. std::exchange hands its rows to a model and leaves it
// empty for the next kind.
void SearchViewModel::updateRows() {
  std::vector<SearchResultRow> rows;
  for (const Channel& c : results_.channels)
    rows.push_back({qs(c.id), qs(c.name), qs(c.categoryName), qs(c.logoUrl)});
  channels_.setRows(std::exchange(rows, {}));
  for (const VodItem& m : results_.movies) {
    // A movie's subtitle is its year, or empty when the year is unknown.
    rows.push_back({qs(m.id), qs(m.title), m.year ? QString::number(*m.year) : QString(), qs(m.posterUrl)});
  }
  movies_.setRows(std::exchange(rows, {}));
  for (const Series& s : results_.series) {
    rows.push_back({qs(s.id), qs(s.title), s.year ? QString::number(*s.year) : QString(), qs(s.posterUrl)});
  }
  series_.setRows(std::exchange(rows, {}));
  for (const Episode& e : results_.episodes) {
    const auto series = results_.episodeSeriesTitles.find(e.seriesId);
    QString subtitle = qs(e.label());
    // With a known series title, an episode's subtitle becomes "Series · label". Otherwise it is
    // the label alone.
    if (series != results_.episodeSeriesTitles.end())
      subtitle = qs(series->second) + QStringLiteral(" · ") + subtitle;
    rows.push_back({qs(e.id), qs(e.title), subtitle, qs(e.thumbnailUrl)});
  }
  episodes_.setRows(std::exchange(rows, {}));
  // Only the first kProgrammesShown (5) programmes become rows. rows.size() counts them because
  // the vector is empty when this loop starts.
  for (std::size_t i = 0; i < results_.programmes.size() && static_cast<int>(rows.size()) < kProgrammesShown;
       ++i) {
    const EpgProgram& p = results_.programmes[i];
    // The time point's count is handed to QDateTime as milliseconds since the epoch.
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(p.startUtc.time_since_epoch().count(), Qt::UTC);
    QString subtitle = DateFormats::format(start.toLocalTime(), DateFormats::kWeekdayDateTime);
    // programmeChannels runs parallel to programmes. A missing or empty entry leaves the subtitle
    // as the date alone.
    if (i < results_.programmeChannels.size() && results_.programmeChannels[i])
      subtitle = qs(results_.programmeChannels[i]->name) + QStringLiteral(" · ") + subtitle;
    // A programme row carries its channel's tvg id as itemId and has no image.
    rows.push_back({qs(p.channelTvgId), qs(p.title), subtitle, QString()});
  }
  programmes_.setRows(std::exchange(rows, {}));
}

void SearchViewModel::activate(const QString& kind, int row) {
  if (!container_ || row < 0) return;
  const auto index = static_cast<std::size_t>(row);
  // Only a shown query is saved, with a shared copy of the results, for componentComplete to
  // restore.
  if (hasQuery_) {
    container_->set(lastSearchProvider, LastSearch{container_->read(activeProfileIdProvider), query_,
                                                   std::make_shared<const SearchResults>(results_)});
  }
  auto router = container_->read(routerProvider);
  // Each branch checks the row against its own list, so an unknown kind or an out-of-range row
  // does nothing beyond the save above.
  if (kind == QLatin1String("programme") && index < results_.programmes.size()) {
    const auto& channels = results_.programmeChannels;
    // A programme without a channel entry opens the sheet with no channel.
    programSheet_.show(index < channels.size() ? channels[index] : std::nullopt, results_.programmes[index]);
  } else if (kind == QLatin1String("channel") && index < results_.channels.size()) {
    // Playback is started and detached, not awaited, before the player route is pushed.
    detach(container_->notifier(playerSessionProvider).playChannel(results_.channels[index]), lcSearch());
    router->push(QStringLiteral("/player"));
  } else if (kind == QLatin1String("episode") && index < results_.episodes.size()) {
    const Episode& episode = results_.episodes[index];
    const auto series = results_.episodeSeriesTitles.find(episode.seriesId);
    detach(container_->notifier(playerSessionProvider)
               .playEpisode(episode, series == results_.episodeSeriesTitles.end()
                                         ? std::nullopt
                                         : std::optional<std::string>(series->second)),
           lcSearch());
    router->push(QStringLiteral("/player"));
  } else if (kind == QLatin1String("movie") && index < results_.movies.size()) {
    router->push(detailLocation("/movies/detail/", results_.movies[index].id));
  } else if (kind == QLatin1String("series") && index < results_.series.size()) {
    router->push(detailLocation("/series/detail/", results_.series[index].id));
  }
}

bool SearchViewModel::isTyping(const QString& text, int modifiers) {
  // Ctrl, Alt or Meta makes a key a shortcut, not typing. Shift alone passes, so "A" counts as
  // typing.
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  // Only the first character is checked. Empty text, as with arrow keys, is not typing.
  return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace kelv
