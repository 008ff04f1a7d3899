/*
 * Turns channels, movies, series and resume items into Card values for the card list models. Each
 * key is prefixed with its kind, so a channel and a movie sharing an id get different keys.
 * Optional fields become empty strings. detailPath builds the router paths that open a movie or
 * series.
 */
#include "features/home/presentation/content_cards.h"

#include "l10n/l10n.h"

#include <QUrl>

#include <cmath>

namespace kelv::cards {
namespace {

// An unset optional gives an empty QString.
QString text(const std::optional<std::string>& value) {
  return QString::fromStdString(value.value_or(std::string()));
}

// An unknown year gives an empty subtitle; e.g. 1999 gives "1999".
QString year(const std::optional<std::int64_t>& value) { return value ? QString::number(*value) : QString(); }

}  // namespace

Card channel(const Channel& c, bool withCategory, const QString& badge) {
  Card card;
  card.key = QStringLiteral("channel-") + QString::fromStdString(c.id);
  card.title = QString::fromStdString(c.name);
  card.subtitle = withCategory ? text(c.categoryName) : QString();
  card.imageUrl = text(c.logoUrl);
  card.badge = badge;
  card.fallbackIcon = QStringLiteral("live_tv");
  // Poster cards keep Card's default cover setting; channel cards set it false.
  card.cover = false;
  return card;
}

std::vector<Card> channels(const std::vector<Channel>& list, bool withCategory, const QString& badge) {
  std::vector<Card> out;
  out.reserve(list.size());
  for (const Channel& c : list) out.push_back(channel(c, withCategory, badge));
  return out;
}

std::vector<Card> posters(const std::vector<VodItem>& movies) {
  std::vector<Card> out;
  out.reserve(movies.size());
  for (const VodItem& m : movies) {
    out.push_back({.key = QStringLiteral("movie-") + QString::fromStdString(m.id),
                   .title = QString::fromStdString(m.title),
                   .subtitle = year(m.year),
                   .imageUrl = text(m.posterUrl)});
  }
  return out;
}

std::vector<Card> posters(const std::vector<Series>& series) {
  std::vector<Card> out;
  out.reserve(series.size());
  for (const Series& s : series) {
    out.push_back({.key = QStringLiteral("series-") + QString::fromStdString(s.id),
                   .title = QString::fromStdString(s.title),
                   .subtitle = year(s.year),
                   .imageUrl = text(s.posterUrl)});
  }
  return out;
}

Card resume(const ResumeItem& item) {
  Card card;
  card.key = QStringLiteral("resume-") + QString::fromStdString(item.entry.ref.contentId);
  card.title = QString::fromStdString(item.title());
  card.imageUrl = QString::fromStdString(item.imageUrl());
  // Progress is always set, but the percentage subtitle only when the entry has a positive
  // duration; e.g. progress 0.374 rounds to 37.
  card.progress = item.progress();
  if (item.entry.durationSeconds > 0) {
    card.subtitle = L10n::current().percentWatched(static_cast<int>(std::lround(card.progress * 100)));
  }
  return card;
}

// Wide cards leave subtitle and progress at Card's defaults; only the series card names a fallback
// icon.
Card wide(const VodItem& movie) {
  return {.key = QStringLiteral("movie-") + QString::fromStdString(movie.id),
          .title = QString::fromStdString(movie.title),
          .imageUrl = text(movie.posterUrl)};
}

Card wide(const Series& series) {
  return {.key = QStringLiteral("series-") + QString::fromStdString(series.id),
          .title = QString::fromStdString(series.title),
          .imageUrl = text(series.posterUrl),
          .fallbackIcon = QStringLiteral("video_library")};
}

QString detailPath(const QString& base, const std::string& id) {
  // Percent-encodes the id so a slash or space stays inside one path segment; e.g. "a b/c" becomes
  // "a%20b%2Fc".
  return base + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(id)));
}

}  // namespace kelv::cards
