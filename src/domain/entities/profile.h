#pragma once

#include "core/utils/time_point.h"
#include "domain/entities/enum_names.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace kelv {

enum class SubtitleEdgeStyle { none, outline, dropShadow };

template <>
struct EnumNames<SubtitleEdgeStyle> {
  static constexpr std::array<std::string_view, 3> names{"none", "outline", "dropShadow"};
};

// A profile's subtitle appearance; its JSON is the `subtitle_style` column.
struct SubtitleStyle {
  double fontScale = 1.0;
  std::int64_t textColor = 0xFFFFFFFF;  // 32-bit ARGB
  double backgroundOpacity = 0.4;
  double bottomPadding = 24.0;
  SubtitleEdgeStyle edgeStyle = SubtitleEdgeStyle::outline;

  struct Changes {
    std::optional<double> fontScale{};
    std::optional<std::int64_t> textColor{};
    std::optional<double> backgroundOpacity{};
    std::optional<double> bottomPadding{};
    std::optional<SubtitleEdgeStyle> edgeStyle{};
  };
  [[nodiscard]] SubtitleStyle copyWith(const Changes& changes) const;

  [[nodiscard]] nlohmann::ordered_json toJson() const;
  // Missing or null keys take the defaults; a value of the wrong type throws
  // JsonFieldError.
  [[nodiscard]] static SubtitleStyle fromJson(const nlohmann::ordered_json& json);
};

// One viewer profile.
struct Profile {
  std::string id;
  std::string name;
  std::int64_t avatarIndex = 0;
  std::optional<std::string> pinHash;
  bool isKids = false;
  std::optional<UtcTime> createdAt;
  std::optional<std::string> audioLanguage;
  std::optional<std::string> subtitleLanguage;
  SubtitleStyle subtitleStyle;

  // An empty hash counts as no PIN.
  [[nodiscard]] bool hasPin() const noexcept { return pinHash && !pinHash->empty(); }

  struct Changes {
    std::optional<std::string> name{};
    std::optional<std::int64_t> avatarIndex{};
    std::optional<std::string> pinHash{};  // the empty text removes the PIN
    std::optional<bool> isKids{};
    std::optional<SubtitleStyle> subtitleStyle{};
  };
  // Absent values keep the current ones; id, createdAt and the languages are always kept.
  [[nodiscard]] Profile copyWith(Changes changes) const;
};

}  // namespace kelv
