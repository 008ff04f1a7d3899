#pragma once

#include <QHash>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <optional>
#include <vector>

namespace kelv {

enum class Navigator { root, shell };

struct RouteDefinition {
  QString pattern;  // "/movies/detail/:id"
  Navigator navigator;
  QString page;  // QML component that builds the page
  QUrl url;      // its file
};

// A feature's routes, added to the table when the app library loads: each
// feature names its own pages, and the table knows no feature.
class RouteRegistration {
 public:
  explicit RouteRegistration(std::vector<RouteDefinition> routes);
};

// A location matched against the route table.
struct RouteMatch {
  const RouteDefinition* route = nullptr;
  QString location;  // the matched location: path without query
  QHash<QString, QString> pathParams;
  QHash<QString, QString> queryParams;
};

class RouteTable {
 public:
  [[nodiscard]] static const std::vector<RouteDefinition>& routes();
  // The file of a page a route names; empty when no route names it.
  [[nodiscard]] static QUrl pageUrl(const QString& page);
  // Matches "/path?query"; nullopt when no route fits.
  [[nodiscard]] static std::optional<RouteMatch> match(const QString& location);
  // "/playlists/add" + file=path with form encoding (a space becomes "+").
  [[nodiscard]] static QString withQuery(const QString& path, const QList<QPair<QString, QString>>& params);
};

}  // namespace kelv
