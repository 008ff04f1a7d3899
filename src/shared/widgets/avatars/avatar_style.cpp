/*
 * Maps any 64-bit avatar index to one of eight fixed looks, each a pair of ARGB colours and an
 * icon name, picked by the index taken modulo the count.
 */
#include "shared/widgets/avatars/avatar_style.h"

#include <array>

namespace kelv {

AvatarStyle avatarStyle(std::int64_t avatarIndex) {
  struct Look {
    QRgb from;
    QRgb to;
    const char* icon;
  };
  static constexpr std::array<Look, kAvatarStyleCount> looks{{
      {0xFF4F7CFF, 0xFF7B9DFF, "face"},
      {0xFFE85D8A, 0xFFFF9FB8, "star"},
      {0xFF34C77B, 0xFF7BE3AF, "pets"},
      {0xFFF5B84C, 0xFFFFD98A, "rocket"},
      {0xFF9B6DFF, 0xFFC3A6FF, "music_note"},
      {0xFF3EC6D8, 0xFF8AE4EF, "gamepad"},
      {0xFFEF5A6F, 0xFFFF9AA8, "heart"},
      {0xFF6B7280, 0xFFA6ADBD, "bolt"},
  }};
  // % keeps the sign of the dividend; adding the count once brings it into range.
  const int number =
      static_cast<int>((avatarIndex % kAvatarStyleCount + kAvatarStyleCount) % kAvatarStyleCount);
  // With a count of 8, index -3 gives -3 % 8 = -3, then (-3 + 8) % 8 = 5; index 11 gives 3.
  const Look& look = looks[static_cast<std::size_t>(number)];
  return {number, QColor::fromRgba(look.from), QColor::fromRgba(look.to), QString::fromLatin1(look.icon)};
}

}  // namespace kelv
