#include "routing/route_table.h"

#include <QUrl>

namespace kelv {

const std::vector<RouteDefinition>& RouteTable::routes() {
  static const std::vector<RouteDefinition> table = {
      {QStringLiteral("/onboarding"), Navigator::root, QStringLiteral("OnboardingScreen")},
      {QStringLiteral("/profiles"), Navigator::root, QStringLiteral("ProfileGateScreen")},
      {QStringLiteral("/player"), Navigator::root, QStringLiteral("PlayerScreen")},
      {QStringLiteral("/multiscreen"), Navigator::root, QStringLiteral("MultiScreenScreen")},
      {QStringLiteral("/notifications"), Navigator::root, QStringLiteral("NotificationsScreen")},
      {QStringLiteral("/playlists/add"), Navigator::root, QStringLiteral("AddPlaylistScreen")},
      {QStringLiteral("/home"), Navigator::shell, QStringLiteral("HomeScreen")},
      {QStringLiteral("/live"), Navigator::shell, QStringLiteral("LiveTvScreen")},
      {QStringLiteral("/guide"), Navigator::shell, QStringLiteral("GuideScreen")},
      {QStringLiteral("/movies"), Navigator::shell, QStringLiteral("MoviesScreen")},
      {QStringLiteral("/movies/detail/:id"), Navigator::shell, QStringLiteral("MovieDetailScreen")},
      {QStringLiteral("/series"), Navigator::shell, QStringLiteral("SeriesScreen")},
      {QStringLiteral("/series/detail/:id"), Navigator::shell, QStringLiteral("SeriesDetailScreen")},
      {QStringLiteral("/search"), Navigator::shell, QStringLiteral("SearchScreen")},
      {QStringLiteral("/favorites"), Navigator::shell, QStringLiteral("FavoritesScreen")},
      {QStringLiteral("/settings"), Navigator::shell, QStringLiteral("SettingsScreen")},
  };
  return table;
}

namespace {

QString decodeQueryPart(QString text) {
  text.replace(u'+', u' ');
  return QUrl::fromPercentEncoding(text.toUtf8());
}

}  // namespace

std::optional<RouteMatch> RouteTable::match(const QString& location) {
  const qsizetype q = location.indexOf(u'?');
  QString path = q < 0 ? location : location.left(q);
  const QString query = q < 0 ? QString() : location.mid(q + 1);
  if (path.size() > 1 && path.endsWith(u'/')) path.chop(1);

  const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
  for (const auto& route : routes()) {
    const QStringList pattern = route.pattern.split(u'/', Qt::SkipEmptyParts);
    if (pattern.size() != segments.size()) continue;
    RouteMatch m;
    bool ok = true;
    for (qsizetype i = 0; i < pattern.size() && ok; ++i) {
      if (pattern[i].startsWith(u':')) {
        m.pathParams.insert(pattern[i].mid(1), QUrl::fromPercentEncoding(segments[i].toUtf8()));
      } else {
        ok = pattern[i] == segments[i];
      }
    }
    if (!ok) continue;
    m.route = &route;
    m.location = path;
    for (const QString& pair : query.split(u'&', Qt::SkipEmptyParts)) {
      const qsizetype eq = pair.indexOf(u'=');
      const QString key = decodeQueryPart(eq < 0 ? pair : pair.left(eq));
      m.queryParams.insert(key, eq < 0 ? QString() : decodeQueryPart(pair.mid(eq + 1)));
    }
    return m;
  }
  return std::nullopt;
}

QString RouteTable::withQuery(const QString& path, const QList<QPair<QString, QString>>& params) {
  if (params.isEmpty()) return path;
  QStringList parts;
  for (const auto& [key, value] : params) {
    auto encode = [](const QString& s) {
      // Form encoding: a space becomes "+", every other reserved character is escaped.
      return QString::fromLatin1(QUrl::toPercentEncoding(s, " ")).replace(u' ', u'+');
    };
    parts << encode(key) + u'=' + encode(value);
  }
  return path + u'?' + parts.join(u'&');
}

}  // namespace kelv
