#include "core/platform/desktop_window_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelv {

namespace {

// Beyond any real desktop; keeps later conversions to whole pixels defined.
constexpr double kMaxCoordinate = 1'000'000;

constexpr double kTitleStripHeight = 40;
constexpr double kReachableWidth = 120;
constexpr double kReachableHeight = 30;

std::optional<double> numberAt(const nlohmann::ordered_json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_number()) return std::nullopt;
  const double value = it->get<double>();
  if (!std::isfinite(value) || std::abs(value) > kMaxCoordinate) return std::nullopt;
  return value;
}

// How much of the title strip a display shows; none below the reachable minimum.
double shownStrip(const QRectF& strip, const QRectF& display) {
  const double width = std::min(strip.right(), display.right()) - std::max(strip.left(), display.left());
  const double height = std::min(strip.bottom(), display.bottom()) - std::max(strip.top(), display.top());
  return width >= kReachableWidth && height >= kReachableHeight ? width * height : 0;
}

double overlap(const QRectF& frame, const QRectF& display) {
  const QRectF shared = frame.intersected(display);
  return shared.isEmpty() ? 0 : shared.width() * shared.height();
}

// One side of the frame on a display: no longer than it, moved in from
// whichever edge it crossed.
std::pair<double, double> onDisplay(double start, double length, double displayStart, double displayLength) {
  if (length >= displayLength) return {displayStart, displayLength};
  return {std::clamp(start, displayStart, displayStart + displayLength - length), length};
}

QString number(double value) { return QString::number(value, 'f', 1); }

}  // namespace

std::optional<DesktopWindowState> DesktopWindowState::fromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object()) return std::nullopt;
  const auto x = numberAt(json, "x");
  const auto y = numberAt(json, "y");
  const auto w = numberAt(json, "w");
  const auto h = numberAt(json, "h");
  if (!x || !y || !w || !h) return std::nullopt;
  if (*w < kMinStoredWidth || *h < kMinStoredHeight) return std::nullopt;
  const auto maximized = json.find("maximized");
  return DesktopWindowState(QRectF(*x, *y, *w, *h),
                            maximized != json.end() && maximized->is_boolean() && maximized->get<bool>());
}

nlohmann::ordered_json DesktopWindowState::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["x"] = static_cast<double>(bounds_.left());
  json["y"] = static_cast<double>(bounds_.top());
  json["w"] = static_cast<double>(bounds_.width());
  json["h"] = static_cast<double>(bounds_.height());
  json["maximized"] = maximized_;
  return json;
}

DesktopWindowState DesktopWindowState::fitTo(const std::vector<QRectF>& displays) const {
  double w = std::max(bounds_.width(), kMinWidth);
  double h = std::max(bounds_.height(), kMinHeight);
  const QRectF kept(bounds_.left(), bounds_.top(), w, h);
  if (displays.empty()) return DesktopWindowState(kept, maximized_);

  const auto most = std::max_element(
      displays.begin(), displays.end(),
      [&kept](const QRectF& a, const QRectF& b) { return overlap(kept, a) < overlap(kept, b); });
  const QRectF strip(bounds_.left(), bounds_.top(), w, kTitleStripHeight);
  const bool reachable = std::any_of(displays.begin(), displays.end(), [&strip](const QRectF& display) {
    return shownStrip(strip, display) > 0;
  });
  if (reachable) {
    // Wholly on the display that shows most of it: a window manager need not
    // keep anything of it in sight, and there may be none.
    const auto [left, width] = onDisplay(kept.left(), w, most->left(), most->width());
    const auto [top, height] = onDisplay(kept.top(), h, most->top(), most->height());
    return DesktopWindowState(QRectF(left, top, width, height), maximized_);
  }

  // Out of reach: centred on the display that shows most of it, else on the primary.
  const QRectF& target = overlap(kept, *most) > 0 ? *most : displays.front();
  w = std::min(w, target.width());
  h = std::min(h, target.height());
  return DesktopWindowState(
      QRectF(target.left() + (target.width() - w) / 2, target.top() + (target.height() - h) / 2, w, h),
      maximized_);
}

QSizeF DesktopWindowState::firstSize(const std::vector<QRectF>& displays) {
  if (displays.empty() || displays.front().isEmpty()) return kDefaultSize;
  return kDefaultSize.boundedTo(displays.front().size());
}

QString DesktopWindowState::toString() const {
  return QStringLiteral("DesktopWindowState(Rect.fromLTRB(%1, %2, %3, %4), maximized: %5)")
      .arg(number(bounds_.left()), number(bounds_.top()), number(bounds_.right()), number(bounds_.bottom()),
           maximized_ ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace kelv
