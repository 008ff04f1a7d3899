#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kelv {

// The interface-language setting: `system` follows the operating system, every
// other value selects one catalogue.
enum class AppLanguage {
  system,
  english,
  turkish,
  spanish,
  french,
  german,
  italian,
  portuguese,
  arabic,
  russian,
  chinese,
  japanese,
  korean,
};

// Every value in the order the language pickers list them.
inline constexpr std::array<AppLanguage, 13> kAppLanguages{
    AppLanguage::system, AppLanguage::english, AppLanguage::turkish, AppLanguage::spanish,
    AppLanguage::french, AppLanguage::german,  AppLanguage::italian, AppLanguage::portuguese,
    AppLanguage::arabic, AppLanguage::russian, AppLanguage::chinese, AppLanguage::japanese,
    AppLanguage::korean};

namespace app_language_detail {
struct Entry {
  AppLanguage value;
  std::string_view name;
  std::string_view code;  // empty for system
};
inline constexpr std::array<Entry, 13> kEntries{{
    {AppLanguage::system, "system", ""},
    {AppLanguage::english, "english", "en"},
    {AppLanguage::turkish, "turkish", "tr"},
    {AppLanguage::spanish, "spanish", "es"},
    {AppLanguage::french, "french", "fr"},
    {AppLanguage::german, "german", "de"},
    {AppLanguage::italian, "italian", "it"},
    {AppLanguage::portuguese, "portuguese", "pt"},
    {AppLanguage::arabic, "arabic", "ar"},
    {AppLanguage::russian, "russian", "ru"},
    {AppLanguage::chinese, "chinese", "zh"},
    {AppLanguage::japanese, "japanese", "ja"},
    {AppLanguage::korean, "korean", "ko"},
}};

static_assert(
    [] {
      for (std::size_t i = 0; i < kEntries.size(); ++i) {
        if (static_cast<std::size_t>(kEntries[i].value) != i) {
          return false;
        }
      }
      return true;
    }(),
    "kEntries must follow the enum order");

constexpr const Entry& entryOf(AppLanguage language) { return kEntries[static_cast<std::size_t>(language)]; }
}  // namespace app_language_detail

// The value's name as stored and printed: "system", "english", …
[[nodiscard]] constexpr std::string_view appLanguageName(AppLanguage language) {
  return app_language_detail::entryOf(language).name;
}

// The value whose name is exactly `name`; nullopt for any other text.
[[nodiscard]] constexpr std::optional<AppLanguage> parseAppLanguage(std::string_view name) {
  for (const auto& entry : app_language_detail::kEntries) {
    if (entry.name == name) {
      return entry.value;
    }
  }
  return std::nullopt;
}

// The catalogue's language code ("en", "tr", …); nullopt for system.
[[nodiscard]] constexpr std::optional<std::string_view> appLanguageCode(AppLanguage language) {
  const auto code = app_language_detail::entryOf(language).code;
  if (code.empty()) {
    return std::nullopt;
  }
  return code;
}

}  // namespace kelv
