/*
 * Keeps the app's page stack as a list model and turns location strings into stack changes. Each
 * location is matched against RouteTable and then passed to the redirect gate, which may send it
 * elsewhere, until a match passes or the hop limit is hit. go replaces the whole stack, push adds
 * one page, and pop removes the top. error_ holds the last resolution failure, and every call that
 * may change it emits stackChanged.
 */
#include "routing/app_router.h"

#include <QVariantMap>

namespace kelv {

AppRouter::AppRouter(QString initialLocation, Redirect redirect, QObject* parent)
    : QObject(parent), redirect_(std::move(redirect)) {
  // Resolves the first location before any listener is connected, so the first read of the
  // properties already sees a page or an error.
  go(initialLocation);
}

std::optional<RouteMatch> AppRouter::resolve(const QString& location) {
  QString target = location;
  // The loop runs at most kMaxRedirects + 1 times. A gate that keeps redirecting, such as A→B→A,
  // ends with the loop error rather than spinning.
  for (int hop = 0; hop <= kMaxRedirects; ++hop) {
    auto match = RouteTable::match(target);
    if (!match) {
      error_ = QStringLiteral("Page not found: ") + target;
      return std::nullopt;
    }
    auto next = redirect_ ? redirect_(match->location) : std::nullopt;
    // A gate that returns the location it was given counts as letting it through, the same as
    // nullopt.
    if (!next || *next == match->location) {
      error_.clear();
      return match;
    }
    target = *next;
  }
  error_ = QStringLiteral("Redirect loop: ") + location;
  return std::nullopt;
}

void AppRouter::go(const QString& location) {
  auto match = resolve(location);
  // An unresolved location empties the stack. follow keeps a bottom page that compares equal, so
  // going to the current location rebuilds nothing.
  pages_.follow(match ? std::vector{std::move(*match)} : std::vector<RouteMatch>{});
  emit stackChanged();
}

void AppRouter::push(const QString& location) {
  auto match = resolve(location);
  // An unresolved push leaves the stack as it was, but still emits so the new error reaches
  // listeners.
  if (match) pages_.push(std::move(*match));
  emit stackChanged();
}

void AppRouter::pop() {
  // The bottom page is never removed, so the stack never becomes empty through pop.
  if (!canPop()) return;
  pages_.pop();
  emit stackChanged();
}

// Empty only when the stack is empty, which follows a failed go.
QString AppRouter::location() const { return entries().empty() ? QString() : entries().back().location; }

namespace {

QVariantMap paramsOf(const RouteMatch& e) {
  QVariantMap params;
  for (auto it = e.pathParams.cbegin(); it != e.pathParams.cend(); ++it) params.insert(it.key(), it.value());
  // Query values are inserted after path values, so a query key that repeats a path parameter's
  // name wins in the map.
  for (auto it = e.queryParams.cbegin(); it != e.queryParams.cend(); ++it)
    params.insert(it.key(), it.value());
  return params;
}

bool samePage(const RouteMatch& a, const RouteMatch& b) {
  // Path parameters come from the location, so comparing locations covers them.
  return a.route == b.route && a.location == b.location && a.queryParams == b.queryParams;
}

}  // namespace

QVariantList AppRouter::stack() const {
  QVariantList out;
  for (const auto& e : entries()) {
    out.append(QVariantMap{{QStringLiteral("route"), e.route->pattern},
                           {QStringLiteral("page"), e.route->page},
                           {QStringLiteral("location"), e.location},
                           {QStringLiteral("shell"), e.route->navigator == Navigator::shell},
                           {QStringLiteral("params"), paramsOf(e)}});
  }
  return out;
}

int RouterPagesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant RouterPagesModel::data(const QModelIndex& index, int role) const {
  // Rejects indexes from another model or beyond the rows, so the vector access below stays in
  // range.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const RouteMatch& e = entries_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case PageRole:
      return e.route->page;
    case LocationRole:
      return e.location;
    case ShellRole:
      return e.route->navigator == Navigator::shell;
    case ParamsRole:
      return paramsOf(e);
    default:
      return {};
  }
}

QHash<int, QByteArray> RouterPagesModel::roleNames() const {
  return {{PageRole, "page"}, {LocationRole, "location"}, {ShellRole, "shell"}, {ParamsRole, "params"}};
}

void RouterPagesModel::push(RouteMatch entry) {
  const int at = rowCount();
  beginInsertRows({}, at, at);
  entries_.push_back(std::move(entry));
  endInsertRows();
}

void RouterPagesModel::pop() {
  // Requires at least one row; AppRouter only calls this after canPop.
  const int at = rowCount() - 1;
  beginRemoveRows({}, at, at);
  entries_.pop_back();
  endRemoveRows();
}

void RouterPagesModel::follow(const std::vector<RouteMatch>& entries) {
  std::size_t kept = 0;
  while (kept < entries.size() && kept < entries_.size() && samePage(entries[kept], entries_[kept])) ++kept;
  if (kept < entries_.size()) {
    // Views are told which rows go before the vector shrinks, as the model contract requires.
    beginRemoveRows({}, static_cast<int>(kept), static_cast<int>(entries_.size()) - 1);
    entries_.resize(kept);
    endRemoveRows();
  }
  if (kept < entries.size()) {
    // Only entries past the shared prefix are copied in, so the views of the pages kept are not
    // rebuilt.
    beginInsertRows({}, static_cast<int>(kept), static_cast<int>(entries.size()) - 1);
    entries_.insert(entries_.end(), entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
    endInsertRows();
  }
}

}  // namespace kelv
