/*
 * Maps a location to its section's banner placement by prefix.
 */
#include "app/shell_layout.h"

#include <array>
#include <utility>

namespace kelv {

std::optional<QString> ShellLayout::bannerPlacementFor(const QString& location) {
  static const std::array<std::pair<QString, QString>, 4> placements{{
      {QStringLiteral("/home"), QStringLiteral("bannerHome")},
      {QStringLiteral("/live"), QStringLiteral("bannerLive")},
      {QStringLiteral("/movies"), QStringLiteral("bannerMovies")},
      {QStringLiteral("/series"), QStringLiteral("bannerSeries")},
  }};
  // The first prefix match in table order wins: "/movies/detail/x" yields "bannerMovies", while
  // "/guide" matches nothing and yields nullopt.
  for (const auto& [prefix, placement] : placements) {
    if (location.startsWith(prefix)) return placement;
  }
  return std::nullopt;
}

}  // namespace kelv
