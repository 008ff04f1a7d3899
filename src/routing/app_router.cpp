#include "routing/app_router.h"

#include <QVariantMap>

namespace kelv {

AppRouter::AppRouter(QString initialLocation, Redirect redirect, QObject* parent)
    : QObject(parent), redirect_(std::move(redirect)) {
  go(initialLocation);
}

std::optional<RouteMatch> AppRouter::resolve(const QString& location) {
  QString target = location;
  for (int hop = 0; hop <= kMaxRedirects; ++hop) {
    auto match = RouteTable::match(target);
    if (!match) {
      error_ = QStringLiteral("Page not found: ") + target;
      return std::nullopt;
    }
    auto next = redirect_ ? redirect_(match->location) : std::nullopt;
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
  entries_.clear();
  if (match) entries_.push_back(std::move(*match));
  emit stackChanged();
}

void AppRouter::push(const QString& location) {
  auto match = resolve(location);
  if (!match) {
    emit stackChanged();
    return;
  }
  entries_.push_back(std::move(*match));
  emit stackChanged();
}

void AppRouter::pop() {
  if (entries_.size() <= 1) return;
  entries_.pop_back();
  emit stackChanged();
}

QString AppRouter::location() const { return entries_.empty() ? QString() : entries_.back().location; }

QVariantList AppRouter::stack() const {
  QVariantList out;
  for (const auto& e : entries_) {
    QVariantMap params;
    for (auto it = e.pathParams.cbegin(); it != e.pathParams.cend(); ++it)
      params.insert(it.key(), it.value());
    for (auto it = e.queryParams.cbegin(); it != e.queryParams.cend(); ++it)
      params.insert(it.key(), it.value());
    out.append(QVariantMap{{QStringLiteral("route"), e.route->pattern},
                           {QStringLiteral("page"), e.route->page},
                           {QStringLiteral("location"), e.location},
                           {QStringLiteral("shell"), e.route->navigator == Navigator::shell},
                           {QStringLiteral("params"), params}});
  }
  return out;
}

}  // namespace kelv
