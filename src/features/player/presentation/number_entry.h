#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace kelv {

// The digits typed for a channel number. Bounded: digits past the limit are
// ignored, so holding a digit key cannot grow the buffer without end.
class NumberEntry {
 public:
  static constexpr int kMaxDigits = 9;

  // False when the digit was not taken (not a digit, or the buffer is full).
  bool append(QChar digit);
  // The number typed, emptying the buffer; absent when nothing was typed.
  [[nodiscard]] std::optional<std::int64_t> take();

  [[nodiscard]] const QString& text() const noexcept { return digits_; }
  [[nodiscard]] bool isEmpty() const noexcept { return digits_.isEmpty(); }

 private:
  QString digits_;
};

}  // namespace kelv
