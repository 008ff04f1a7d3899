/*
 * Specialises the detail page for one movie. Its subscriptions, all keyed by the movie id, track
 * the detail, the saved resume entry and the related movies. They feed the base's detailChanged,
 * the resumeChanged signal and the related poster model. Each shown field reads the loaded VodItem
 * on demand through movie(), which is null before start, while loading, on error or when the movie
 * doesn't exist. Playback starts the player session and pushes the player route; when playback
 * stops, the base invalidates the resume provider so the play label is read again.
 */
#include "features/library/presentation/movie_detail_view_model.h"

#include "core/async/detach.h"
#include "core/extensions/duration_extensions.h"
#include "features/library/application/detail_providers.h"
#include "features/library/library_log.h"
#include "features/player/application/player_session_controller.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"

#include <QUrl>

namespace kelv {

MovieDetailViewModel::MovieDetailViewModel(QObject* parent)
    : DetailViewModel(parent, nullptr), related_(this) {}

MovieDetailViewModel::MovieDetailViewModel(state::Container& container, const QString& movieId,
                                           QObject* parent)
    : DetailViewModel(parent, &container), related_(this) {
  // completed_ is still false, so setItemId only stores the id and the explicit start follows.
  setItemId(movieId);
  start();
}

void MovieDetailViewModel::listen() {
  subscriptions_.push_back(container()->listen(movieDetailProvider(id()), [this] { detailChanged(); }));
  subscriptions_.push_back(container()->listen(movieResumeProvider(id()), [this] { emit resumeChanged(); }));
  subscriptions_.push_back(container()->listen(relatedMoviesProvider(id()), [this] { refreshRelated(); }));
  // Fills the related rows and announces the resume state once for the current values.
  refreshRelated();
  emit resumeChanged();
}

bool MovieDetailViewModel::loading() const {
  return container()->read(movieDetailProvider(id())).isLoading();
}

std::exception_ptr MovieDetailViewModel::error() const {
  return container()->read(movieDetailProvider(id())).error();
}

const VodItem* MovieDetailViewModel::movie() const {
  // Before start the id may be empty, so no provider is read.
  const auto* value = started() ? &container()->read(movieDetailProvider(id())) : nullptr;
  // Covers loading or error (no value) and a loaded but absent movie (an empty value).
  if (!value || !value->hasValue() || !value->value()) return nullptr;
  return &*value->value();
}

bool MovieDetailViewModel::exists() const { return movie() != nullptr; }

std::optional<std::string> MovieDetailViewModel::categoryId() const {
  return movie() ? movie()->categoryId : std::nullopt;
}

void MovieDetailViewModel::invalidateDetail() { container()->invalidate(movieDetailProvider(id())); }

void MovieDetailViewModel::invalidateProgress() { container()->invalidate(movieResumeProvider(id())); }

QString MovieDetailViewModel::title() const {
  return movie() ? QString::fromStdString(movie()->title) : QString();
}

QString MovieDetailViewModel::heroImage() const {
  const VodItem* m = movie();
  if (!m) return {};
  // Backdrop first, then poster, then an empty string.
  return QString::fromStdString(m->backdropUrl.value_or(m->posterUrl.value_or(std::string())));
}

QStringList MovieDetailViewModel::facts() const {
  const VodItem* m = movie();
  QStringList out;
  if (!m) return out;
  if (m->year) out << QString::number(*m->year);
  // A zero or negative duration is left out of the facts.
  if (m->durationSeconds && *m->durationSeconds > 0) {
    out << DurationFormatting::readableLabel(std::chrono::seconds(*m->durationSeconds));
  }
  return out;
}

QString MovieDetailViewModel::rating() const {
  const VodItem* m = movie();
  // One decimal: a rating of 7 shows as "7.0".
  return m && m->rating ? QString::number(*m->rating, 'f', 1) : QString();
}

QString MovieDetailViewModel::genres() const {
  return movie() ? QString::fromStdString(movie()->genres.value_or(std::string())) : QString();
}

QString MovieDetailViewModel::plot() const {
  return movie() ? QString::fromStdString(movie()->plot.value_or(std::string())) : QString();
}

QString MovieDetailViewModel::cast() const {
  return movie() ? QString::fromStdString(movie()->cast.value_or(std::string())) : QString();
}

QString MovieDetailViewModel::director() const {
  return movie() ? QString::fromStdString(movie()->director.value_or(std::string())) : QString();
}

bool MovieDetailViewModel::resumeOffered() const {
  if (!started()) return false;
  const auto& value = container()->read(movieResumeProvider(id()));
  // A failed or pending read offers no resume.
  return value.hasValue() && !value.hasError() && resumePosition(value.value()).has_value();
}

QString MovieDetailViewModel::playLabel() const {
  if (!resumeOffered()) return L10n::current().play();
  // resumeOffered has just checked that this read holds a position.
  const auto position = *resumePosition(container()->read(movieResumeProvider(id())).value());
  return L10n::current().resumeAt(DurationFormatting::playerLabel(position));
}

void MovieDetailViewModel::refreshRelated() {
  const auto& value = container()->read(relatedMoviesProvider(id()));
  std::vector<PosterRow> rows;
  // A failed or pending read empties the related list.
  if (value.hasValue() && !value.hasError()) {
    for (const VodItem& m : value.value()) {
      rows.push_back({QString::fromStdString(m.id), QString::fromStdString(m.title),
                      QString::fromStdString(m.posterUrl.value_or(std::string())),
                      m.year ? QString::number(*m.year) : QString()});
    }
  }
  related_.setRows(std::move(rows));
}

void MovieDetailViewModel::startPlayback(bool resume) {
  const VodItem* m = movie();
  // Needs a ready page, so a locked, missing or still-loading movie can't be played.
  if (!m || status() != QStringLiteral("ready")) return;
  // play passes true and playFromStart false; the session start is detached, and the player route
  // is pushed right away without waiting for it.
  detach(container()->notifier(playerSessionProvider).playMovie(*m, resume), lcLibrary());
  container()->read(routerProvider)->push(QStringLiteral("/player"));
}

void MovieDetailViewModel::play() { startPlayback(true); }

void MovieDetailViewModel::playFromStart() { startPlayback(false); }

void MovieDetailViewModel::openRelated(int row) {
  if (!container() || row < 0 || row >= static_cast<int>(related_.rows().size())) return;
  const QString id =
      QString::fromLatin1(QUrl::toPercentEncoding(related_.rows()[static_cast<std::size_t>(row)].id));
  // The same percent-encoding as the grid keeps the id in one route segment.
  container()->read(routerProvider)->go(QStringLiteral("/movies/detail/") + id);
}

}  // namespace kelv
