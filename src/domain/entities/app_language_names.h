#pragma once

#include "domain/entities/app_language.h"
#include "domain/entities/enum_names.h"

namespace kelv {

template <>
struct EnumNames<AppLanguage> {
  static constexpr std::array<std::string_view, 13> names{
      "system", "english", "turkish", "spanish", "french", "german",  "italian",
      "portuguese", "arabic", "russian", "chinese", "japanese", "korean"};
};

}  // namespace kelv
