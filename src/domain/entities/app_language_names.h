#pragma once

#include "domain/entities/app_language.h"
#include "domain/entities/enum_names.h"

namespace kelv {

// The stored names, taken from the language table itself.
template <>
struct EnumNames<AppLanguage> {
  static constexpr auto names = [] {
    std::array<std::string_view, app_language_detail::kEntries.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = app_language_detail::kEntries[i].name;
    return out;
  }();
};

}  // namespace kelv
