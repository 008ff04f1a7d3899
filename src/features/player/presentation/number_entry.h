#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace kelv {

// The digits typed for a channel number. Bounded: a digit past the limit is
// not stored, and it makes the entry no channel number at all, so ten digits
// never dial the number of their first nine.
class NumberEntry {
 public:
  static constexpr int kMaxDigits = 9;

  // False when the digit was not taken (not a digit, or the buffer is full).
  bool append(QChar digit);
  // The number typed, emptying the buffer; absent when nothing was typed or
  // more digits than the limit were.
  [[nodiscard]] std::optional<std::int64_t> take();

  [[nodiscard]] const QString& text() const noexcept { return digits_; }
  [[nodiscard]] bool isEmpty() const noexcept { return digits_.isEmpty(); }

 private:
  QString digits_;
  bool overflowed_ = false;
};

}  // namespace kelv
