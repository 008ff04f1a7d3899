#include "data/parsers/guide_url_list.h"

#include "core/utils/utf8_text.h"

#include <cctype>

namespace kelv {

namespace {

// "scheme://" at the start of `text`.
bool startsWithSchemeAndSlashes(std::string_view text) noexcept {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  std::size_t i = 1;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') break;
    ++i;
  }
  return text.substr(i).starts_with("://");
}

}  // namespace

std::vector<std::string> GuideUrlList::split(std::string_view text) {
  std::vector<std::string> urls;
  std::size_t start = 0;
  auto take = [&](std::size_t end) {
    std::string_view url = Utf8Text::trim(text.substr(start, end - start));
    while (url.ends_with(',')) url = Utf8Text::trim(url.substr(0, url.size() - 1));
    if (!url.empty()) urls.emplace_back(url);
    start = end + 1;
  };
  for (std::size_t comma = text.find(','); comma != std::string_view::npos;
       comma = text.find(',', comma + 1)) {
    if (startsWithSchemeAndSlashes(Utf8Text::trim(text.substr(comma + 1)))) take(comma);
  }
  take(text.size());
  return urls;
}

}  // namespace kelv
