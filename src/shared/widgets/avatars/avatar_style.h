#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

namespace kelv {

// One of the eight profile avatar looks: a diagonal gradient and an icon.
struct AvatarStyle {
  int number = 0;  // 0..7
  QColor from;
  QColor to;
  QString icon;  // an IconGlyphs name
};

inline constexpr int kAvatarStyleCount = 8;

// Any index maps to a style: modulo 8, negative indices counting from the end.
[[nodiscard]] AvatarStyle avatarStyle(std::int64_t avatarIndex);

}  // namespace kelv
