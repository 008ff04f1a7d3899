#include "shared/focus/focus_rules.h"

#include <Qt>

namespace kelv::focus {

Step stepOf(int key, bool mirrored) noexcept {
  switch (key) {
    case Qt::Key_Up:
      return Step::up;
    case Qt::Key_Down:
      return Step::down;
    case Qt::Key_Left:
      return mirrored ? Step::forward : Step::back;
    case Qt::Key_Right:
      return mirrored ? Step::back : Step::forward;
    default:
      return Step::none;
  }
}

std::optional<int> nextRow(int current, int delta, int count, const std::function<bool(int)>& takesRoom) {
  int next = current + delta;
  while (next >= 0 && next < count && !takesRoom(next)) next += delta;
  if (next < 0 || next >= count) return std::nullopt;
  return next;
}

std::optional<int> settledRow(int current, int count, const std::function<bool(int)>& takesRoom) {
  if (current < 0 || current >= count || takesRoom(current)) return std::nullopt;
  if (auto below = nextRow(current, 1, count, takesRoom)) return below;
  return nextRow(current, -1, count, takesRoom);
}

}  // namespace kelv::focus
