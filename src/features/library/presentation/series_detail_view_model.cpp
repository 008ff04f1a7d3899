/*
 * Implements the series detail page's view model. All page data comes from container providers
 * keyed by the series id: the detail, the episode progress and a one-off episode fetch. listen
 * subscribes to them, and their callbacks rebuild the season chips, the next episode and the rows
 * of the shown season, then emit episodesChanged. The fetch is started at most once per page, when
 * the detail allows it and the page status is "ready"; a successful fetch invalidates the detail
 * and the progress so both are read again. A playlist that needs a password shows up in
 * episodesState, and the detail is reloaded once the password provider stops listing that
 * playlist.
 */
#include "features/library/presentation/series_detail_view_model.h"

#include "core/async/detach.h"
#include "core/extensions/duration_extensions.h"
#include "features/library/application/detail_providers.h"
#include "features/library/library_log.h"
#include "features/player/application/player_session_controller.h"
#include "features/playlists/application/playlists_controller.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"

namespace kelv {

// With no container, start is not called here; the getters that check started() return empty
// values.
SeriesDetailViewModel::SeriesDetailViewModel(QObject* parent)
    : DetailViewModel(parent, nullptr), seasons_(this), episodes_(this) {}

SeriesDetailViewModel::SeriesDetailViewModel(state::Container& container, const QString& seriesId,
                                             QObject* parent)
    : DetailViewModel(parent, &container), seasons_(this), episodes_(this) {
  // The id is set first, because every provider key below is built from id().
  setItemId(seriesId);
  start();
}

void SeriesDetailViewModel::listen() {
  subscriptions_.push_back(container()->listen(seriesDetailProvider(id()), [this] { onDetail(); }));
  subscriptions_.push_back(container()->listen(seriesProgressProvider(id()), [this] { rebuildEpisodes(); }));
  subscriptions_.push_back(container()->listen(passwordNeededProvider, [this] { onPasswordNeeded(); }));
  // Season names and episode labels come from L10n, so a language change rebuilds the rows and
  // emits episodesChanged.
  connect(&L10n::instance(), &L10n::languageChanged, this, &SeriesDetailViewModel::rebuildEpisodes);
  // Processes the current detail at once instead of waiting for its first change.
  onDetail();
}

bool SeriesDetailViewModel::loading() const {
  return container()->read(seriesDetailProvider(id())).isLoading();
}

std::exception_ptr SeriesDetailViewModel::error() const {
  return container()->read(seriesDetailProvider(id())).error();
}

const SeriesDetail* SeriesDetailViewModel::detail() const {
  // Null before start, while the detail is pending or failed, and when the loaded value is empty.
  const auto* value = started() ? &container()->read(seriesDetailProvider(id())) : nullptr;
  if (!value || !value->hasValue() || !value->value()) return nullptr;
  return &*value->value();
}

bool SeriesDetailViewModel::exists() const { return detail() != nullptr; }

std::optional<std::string> SeriesDetailViewModel::categoryId() const {
  // No detail means no category.
  return detail() ? detail()->series.categoryId : std::nullopt;
}

void SeriesDetailViewModel::invalidateDetail() { container()->invalidate(seriesDetailProvider(id())); }

void SeriesDetailViewModel::invalidateProgress() { container()->invalidate(seriesProgressProvider(id())); }

EpisodeProgress SeriesDetailViewModel::progress() const {
  if (!started()) return {};
  const auto& value = container()->read(seriesProgressProvider(id()));
  // Pending or failed: no entries.
  return value.hasValue() && !value.hasError() ? value.value() : EpisodeProgress{};
}

void SeriesDetailViewModel::onDetail() {
  const SeriesDetail* d = detail();
  // Asked once per page, and only when the page may open the series.
  if (d && d->canFetchEpisodes && !fetchStarted_ && status() == QStringLiteral("ready")) {
    fetchStarted_ = true;
    // Kept in fetch_ so the subscription stays alive for as long as the page does.
    fetch_ = container()->listen(seriesEpisodeFetchProvider(id()), [this] { onFetch(); });
    // Reads the fetch state right away, so episodesState can show "fetching" without waiting for a
    // change.
    onFetch();
  }
  // Rebuilt on every detail change, whether or not a fetch started, so the chips and rows follow
  // the reloaded detail.
  rebuildEpisodes();
  detailChanged();
}

void SeriesDetailViewModel::onFetch() {
  const auto& value = container()->read(seriesEpisodeFetchProvider(id()));
  // Only a finished, error-free fetch with a truthy value reloads the detail and the progress;
  // their listeners then rebuild the rows.
  if (value.hasValue() && !value.isLoading() && !value.hasError() && value.value()) {
    invalidateDetail();
    invalidateProgress();
  }
  // Emitted on every fetch change, so episodesState follows it through loading and failure.
  emit episodesChanged();
}

void SeriesDetailViewModel::retryEpisodes() {
  // Invalidating the fetch provider runs the fetch again; before any fetch has started there is
  // nothing to retry.
  if (fetchStarted_) container()->invalidate(seriesEpisodeFetchProvider(id()));
}

void SeriesDetailViewModel::askForPassword() {
  const SeriesDetail* d = detail();
  if (d && d->passwordNeeded) container()->notifier(playlistsProvider).askForPassword(d->series.playlistId);
}

// The password given again: the episodes can be asked for now.
void SeriesDetailViewModel::onPasswordNeeded() {
  const SeriesDetail* d = detail();
  // passwordNeededProvider holds the playlist ids still waiting for a password; once this series's
  // playlist is no longer among them, the detail is reloaded.
  if (d && d->passwordNeeded && !container()->read(passwordNeededProvider).contains(d->series.playlistId)) {
    invalidateDetail();
  }
}

QString SeriesDetailViewModel::episodesState() const {
  if (!started()) return QStringLiteral("none");
  const SeriesDetail* d = detail();
  // Checked in this order: stored episodes win over the password state, and both win over the
  // fetch states.
  if (d && !d->episodes.empty()) return QStringLiteral("ready");
  if (d && d->passwordNeeded) return QStringLiteral("password");
  if (fetchStarted_) {
    const auto& value = container()->read(seriesEpisodeFetchProvider(id()));
    const bool rereading = container()->read(seriesDetailProvider(id())).isLoading();
    // After a successful fetch, "fetching" also covers the time the detail is being read again;
    // without this the state would drop to "none" in between.
    if (value.isLoading() || (value.hasValue() && value.value() && rereading))
      return QStringLiteral("fetching");
    // A failed fetch is reported as "failed" only when it is not loading.
    if (value.hasError()) return QStringLiteral("failed");
  }
  return QStringLiteral("none");
}

QString SeriesDetailViewModel::passwordMessage() const {
  const SeriesDetail* d = detail();
  if (!d || !d->passwordNeeded) return {};
  QString name;
  if (const auto& list = container()->read(playlistsProvider); list.hasValue()) {
    for (const Playlist& p : list.value()) {
      // With no break, the last matching playlist names it; the name stays empty when the list is
      // not loaded or has no match.
      if (p.id == d->series.playlistId) name = QString::fromStdString(p.name);
    }
  }
  return L10n::current().passwordNeededMessage(name);
}

QString SeriesDetailViewModel::title() const {
  return detail() ? QString::fromStdString(detail()->series.title) : QString();
}

QString SeriesDetailViewModel::heroImage() const {
  const SeriesDetail* d = detail();
  if (!d) return {};
  // Backdrop first, then poster, else an empty string.
  return QString::fromStdString(d->series.backdropUrl.value_or(d->series.posterUrl.value_or(std::string())));
}

QString SeriesDetailViewModel::facts() const {
  const SeriesDetail* d = detail();
  QStringList out;
  if (!d) return {};
  if (d->series.year) out << QString::number(*d->series.year);
  // Counts chips_, which rebuildEpisodes fills; that is why the facts property notifies on
  // episodesChanged.
  if (!chips_.empty()) out << L10n::current().seasonsCount(static_cast<int>(chips_.size()));
  if (d->series.genres && !d->series.genres->empty()) out << QString::fromStdString(*d->series.genres);
  return out.join(QStringLiteral("  \u00B7  "));
}

QString SeriesDetailViewModel::plot() const {
  return detail() ? QString::fromStdString(detail()->series.plot.value_or(std::string())) : QString();
}

QString SeriesDetailViewModel::playLabel() const {
  if (!next_) return {};
  const QString label = QString::fromStdString(next_->label());
  // Any progress entry for the next episode, however small, turns Play into Continue.
  return progress().contains(next_->id) ? L10n::current().continueEpisode(label)
                                        : L10n::current().playEpisode(label);
}

void SeriesDetailViewModel::rebuildEpisodes() {
  const SeriesDetail* d = detail();
  const EpisodeProgress entries = progress();
  chips_ = d ? seasonChips(d->seasons, d->episodes) : std::vector<SeasonChip>{};
  next_ = d ? nextEpisodeToWatch(d->episodes, entries) : std::nullopt;
  // A season the user picked wins across every later rebuild; otherwise initialSeason chooses one,
  // and without a detail it is season 1.
  shownSeason_ = selectedSeason_.value_or(d ? initialSeason(chips_, d->episodes, next_) : 1);

  const auto& t = L10n::current();
  std::vector<OptionEntry> chipEntries;
  for (const SeasonChip& chip : chips_) {
    OptionEntry entry;
    entry.label = chip.name && !chip.name->empty() ? QString::fromStdString(*chip.name)
                                                   : t.seasonNumber(static_cast<int>(chip.number));
    entry.value = static_cast<int>(chip.number);
    entry.checkable = true;
    // Only the chip of the shown season is checked.
    entry.checked = chip.number == shownSeason_;
    // For example, season 2 gets the key "season-2".
    entry.key = QStringLiteral("season-") + QString::number(chip.number);
    chipEntries.push_back(std::move(entry));
  }
  seasons_.setEntries(std::move(chipEntries));

  shown_.clear();
  std::vector<EpisodeRow> rows;
  if (d) {
    for (const Episode& e : d->episodes) {
      // shown_ and rows are filled in the same order, so a row index in playEpisode maps straight
      // to its Episode.
      if (e.seasonNumber != shownSeason_) continue;
      shown_.push_back(e);
      EpisodeRow row;
      row.id = QString::fromStdString(e.id);
      row.label = QString::fromStdString(e.label());
      row.heading = row.label + QStringLiteral(" \u00B7 ") + QString::fromStdString(e.title);
      // A missing or zero duration leaves the duration label empty.
      if (e.durationSeconds && *e.durationSeconds > 0) {
        row.duration = DurationFormatting::readableLabel(std::chrono::seconds(*e.durationSeconds));
      }
      row.plot = QString::fromStdString(e.plot.value_or(std::string()));
      row.thumbnail = QString::fromStdString(e.thumbnailUrl.value_or(std::string()));
      if (const auto it = entries.find(e.id); it != entries.end()) {
        row.finished = it->second.finished;
        // A finished episode shows a full bar whatever its stored position.
        row.progress = row.finished ? 1.0 : it->second.progress();
      }
      rows.push_back(std::move(row));
    }
  }
  episodes_.setRows(std::move(rows));
  emit episodesChanged();
}

void SeriesDetailViewModel::selectSeason(int number) {
  // Kept in selectedSeason_, so the choice survives detail reloads and language changes.
  selectedSeason_ = number;
  rebuildEpisodes();
}

void SeriesDetailViewModel::startEpisode(const Episode& episode) {
  // Nothing plays unless the base reports the page as "ready".
  if (status() != QStringLiteral("ready")) return;
  const SeriesDetail* d = detail();
  // The playback task is not awaited: it is detached with the library log category, and the player
  // route is pushed at once.
  detach(container()
             ->notifier(playerSessionProvider)
             .playEpisode(episode, d ? std::optional<std::string>(d->series.title) : std::nullopt),
         lcLibrary());
  container()->read(routerProvider)->push(QStringLiteral("/player"));
}

void SeriesDetailViewModel::play() {
  if (next_) startEpisode(*next_);
}

void SeriesDetailViewModel::playEpisode(int row) {
  // Out-of-range rows are ignored.
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  startEpisode(shown_[static_cast<std::size_t>(row)]);
}

}  // namespace kelv
