#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace kelv {

// The main window's normal (not maximised) frame and whether it was
// maximised, as stored under "desktop_window_state".
class DesktopWindowState {
 public:
  static constexpr double kMinStoredWidth = 200;
  static constexpr double kMinStoredHeight = 150;
  static constexpr double kMinWidth = 960;
  static constexpr double kMinHeight = 600;
  static constexpr QSizeF kDefaultSize{1280, 800};

  DesktopWindowState(QRectF bounds, bool maximized) : bounds_(bounds), maximized_(maximized) {}

  [[nodiscard]] const QRectF& bounds() const noexcept { return bounds_; }
  [[nodiscard]] bool maximized() const noexcept { return maximized_; }

  // None unless "x", "y", "w" and "h" are numbers and the size is at least 200 × 150.
  [[nodiscard]] static std::optional<DesktopWindowState> fromJson(const nlohmann::ordered_json& json);
  // {"x", "y", "w", "h", "maximized"} in this order, numbers as reals.
  [[nodiscard]] nlohmann::ordered_json toJson() const;
  // At least 960 × 600, then moved (and shrunk where it is larger) to lie
  // wholly on the display that shows most of it. Centred there instead when
  // no display shows enough of its title strip to grab, and on the primary
  // (first) display when none shows any of it.
  [[nodiscard]] DesktopWindowState fitTo(const std::vector<QRectF>& displays) const;
  // The size of a first start: the default, no larger than the primary display.
  [[nodiscard]] static QSizeF firstSize(const std::vector<QRectF>& displays);

  // "DesktopWindowState(Rect.fromLTRB(10.0, 20.0, 1290.0, 820.0), maximized: false)"
  [[nodiscard]] QString toString() const;
  friend bool operator==(const DesktopWindowState&, const DesktopWindowState&) = default;

 private:
  QRectF bounds_;
  bool maximized_;
};

}  // namespace kelv
