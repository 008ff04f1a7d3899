#pragma once

#include <QString>

#include <optional>

namespace kelv {

// The size and section rules of the app shell, kept apart from the views so
// they can be checked without a window.
struct ShellLayout {
  static constexpr double kCollapseBelowWidth = 900;
  static constexpr double kBannerFromHeight = 480;
  static constexpr double kFullSidebarWidth = 240;
  static constexpr double kRailWidth = 76;

  [[nodiscard]] static bool collapsed(double windowWidth) noexcept {
    return windowWidth < kCollapseBelowWidth;
  }
  [[nodiscard]] static double sidebarWidth(double windowWidth) noexcept {
    return collapsed(windowWidth) ? kRailWidth : kFullSidebarWidth;
  }
  // Detail locations select their list destination ("/movies/detail/x" → "/movies").
  [[nodiscard]] static bool selects(const QString& location, const QString& destinationPath) {
    return location.startsWith(destinationPath);
  }
  // The banner ad placement of a section; none for guide, search, favourites, settings.
  [[nodiscard]] static std::optional<QString> bannerPlacementFor(const QString& location);
};

}  // namespace kelv
