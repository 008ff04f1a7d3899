#include "features/player/presentation/player_route_watch.h"

#include "routing/router_provider.h"

#include <algorithm>

namespace kelv {

namespace {

const QString kPlayerRoute = QStringLiteral("/player");

}  // namespace

PlayerRouteWatch::PlayerRouteWatch(state::Container& container, QObject* parent)
    : QObject(parent), container_(container) {
  if (const auto& router = container_.read(routerProvider)) {
    routeCount_ = playerRouteCount();
    routerConnection_ = connect(router.get(), &AppRouter::stackChanged, this, &PlayerRouteWatch::check);
  }
}

void PlayerRouteWatch::leave() {
  // Not guarded by the pop guard: a player page on screen can always be
  // left. Only the player's own route is popped, never the page below it.
  const auto& router = container_.read(routerProvider);
  if (router && router->location() == kPlayerRoute) router->pop();
}

void PlayerRouteWatch::finish() {
  disconnect(routerConnection_);
  check();
}

void PlayerRouteWatch::check() {
  if (popped_ || routeCount_ == 0 || playerRouteCount() >= routeCount_) return;
  popped_ = true;
  emit routePopped();
}

int PlayerRouteWatch::playerRouteCount() const {
  const auto& router = container_.read(routerProvider);
  if (!router) return 0;
  const auto& entries = router->entries();
  return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                        [](const RouteMatch& m) { return m.location == kPlayerRoute; }));
}

}  // namespace kelv
