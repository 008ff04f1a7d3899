/*
 * Collects up to nine ASCII digits and turns them into one number when taken; one extra digit
 * marks the whole entry for discarding.
 */
#include "features/player/presentation/number_entry.h"

#include <utility>

namespace kelv {

bool NumberEntry::append(QChar digit) {
  // isDigit also accepts digits of other scripts; the upper bound keeps ASCII ones only.
  if (!digit.isDigit() || digit.unicode() > u'9') return false;
  if (digits_.size() >= kMaxDigits) {
    overflowed_ = true;
    return false;
  }
  digits_.append(digit);
  return true;
}

std::optional<std::int64_t> NumberEntry::take() {
  const QString digits = std::exchange(digits_, QString());
  if (std::exchange(overflowed_, false)) return std::nullopt;
  bool ok = false;
  // Leading zeros parse away ("007" is 7); toLongLong reports overflow as failure.
  const qlonglong value = digits.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace kelv
