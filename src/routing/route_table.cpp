#include "routing/route_table.h"

#include <QUrl>

#include <iterator>

namespace kelv {

namespace {

// Made on first use: registrations run while the library loads, in no set order.
std::vector<RouteDefinition>& registry() {
  // A function-local static avoids depending on the order in which static objects are initialised.
  static std::vector<RouteDefinition> table;
  return table;
}

}  // namespace

RouteRegistration::RouteRegistration(std::vector<RouteDefinition> routes) {
  auto& table = registry();
  // Routes are appended in registration order, and match takes the first route that fits, so an
  // earlier pattern shadows a later one of the same shape.
  table.insert(table.end(), std::make_move_iterator(routes.begin()), std::make_move_iterator(routes.end()));
}

const std::vector<RouteDefinition>& RouteTable::routes() { return registry(); }

QUrl RouteTable::pageUrl(const QString& page) {
  for (const auto& route : registry()) {
    // Returns the first route that names the page when several share it.
    if (route.page == page) return route.url;
  }
  return {};
}

namespace {

QString decodeQueryPart(QString text) {
  // '+' becomes a space before percent-decoding, so an encoded "%2B" still decodes to a literal
  // plus.
  text.replace(u'+', u' ');
  return QUrl::fromPercentEncoding(text.toUtf8());
}

}  // namespace

std::optional<RouteMatch> RouteTable::match(const QString& location) {
  const qsizetype q = location.indexOf(u'?');
  QString path = q < 0 ? location : location.left(q);
  const QString query = q < 0 ? QString() : location.mid(q + 1);
  // "/home/" matches as "/home", while "/" is kept as it is.
  if (path.size() > 1 && path.endsWith(u'/')) path.chop(1);

  const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
  for (const auto& route : routes()) {
    const QStringList pattern = route.pattern.split(u'/', Qt::SkipEmptyParts);
    // Segments must match one for one: ":id" takes exactly one non-empty segment, and there are no
    // optional or wildcard parts.
    if (pattern.size() != segments.size()) continue;
    RouteMatch m;
    bool ok = true;
    for (qsizetype i = 0; i < pattern.size() && ok; ++i) {
      if (pattern[i].startsWith(u':')) {
        // Parameter segments are percent-decoded, but '+' is left as is, unlike in the query.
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
      // A repeated query key keeps its last value, because QHash::insert replaces the earlier one.
      m.queryParams.insert(key, eq < 0 ? QString() : decodeQueryPart(pair.mid(eq + 1)));
    }
    return m;
  }
  return std::nullopt;
}

QString RouteTable::withQuery(const QString& path, const QList<QPair<QString, QString>>& params) {
  // No parameters adds no '?'.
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
