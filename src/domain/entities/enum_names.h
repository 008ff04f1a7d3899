#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kelv {

// Each persisted enumeration specialises this with its value names in
// declared order; `enumName` and `enumFromName` are the one way to store and
// read them.
template <class E>
struct EnumNames;

template <class E>
[[nodiscard]] constexpr std::string_view enumName(E value) noexcept {
  constexpr auto& names = EnumNames<E>::names;
  const auto index = static_cast<std::size_t>(value);
  return index < names.size() ? names[index] : std::string_view{};
}

template <class E>
[[nodiscard]] constexpr std::optional<E> enumFromName(std::string_view name) noexcept {
  constexpr auto& names = EnumNames<E>::names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

template <class E>
[[nodiscard]] constexpr E enumFromName(std::string_view name, E fallback) noexcept {
  return enumFromName<E>(name).value_or(fallback);
}

}  // namespace kelv
