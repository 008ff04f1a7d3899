/*
 * Looks up an M3U entry's attribute and header pairs by key, and applies the catch-up and
 * blank-text rules.
 */
#include "data/parsers/m3u_entry.h"

#include "core/utils/lenient_number.h"
#include "core/utils/utf8_text.h"

namespace kelv {

namespace {

const std::string* findIn(const M3uEntry::Pairs& pairs, std::string_view key) noexcept {
  // A linear scan that returns the first match, as a pointer into the vector or null when the key
  // is absent.
  for (const auto& [k, v] : pairs) {
    if (k == key) return &v;
  }
  return nullptr;
}

}  // namespace

const std::string* M3uEntry::attribute(std::string_view key) const noexcept {
  return findIn(attributes, key);
}

const std::string* M3uEntry::header(std::string_view key) const noexcept { return findIn(headers, key); }

std::int64_t M3uEntry::catchupDays() const noexcept {
  if (const std::string* days = attribute("catchup-days")) {
    // A catchup-days value that does not parse falls through to the catchup flag. For example,
    // "abc" with catchup="default" gives 1.
    if (const auto value = LenientNumber::parseInt(*days)) return *value;
  }
  const std::string* catchup = attribute("catchup");
  // An empty catchup value counts as unset.
  return (catchup && !catchup->empty() && *catchup != "no") ? 1 : 0;
}

std::optional<std::string> M3uEntry::blankToNull(const std::string* text) {
  if (!text) return std::nullopt;
  const std::string_view trimmed = Utf8Text::trim(*text);
  // Whitespace-only text counts as absent, like a missing attribute.
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace kelv
