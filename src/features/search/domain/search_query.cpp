/*
 * Normalises the query text, splits it at spaces into words and picks the longest as anchor. A
 * name matches when the words occur in it in order.
 */
#include "features/search/domain/search_query.h"

#include "core/utils/text_normalizer.h"

namespace kelv {

namespace {

std::size_t codePoints(std::string_view text) noexcept {
  std::size_t count = 0;
  // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" is two bytes but one code
  // point.
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

SearchQuery::SearchQuery(std::string_view text) : normalized_(TextNormalizer::normalize(text)) {
  searchable_ = codePoints(normalized_) >= 2;
  // The normaliser leaves single spaces between words and none at the ends.
  std::size_t start = 0;
  while (start <= normalized_.size()) {
    const std::size_t end = std::min(normalized_.find(' ', start), normalized_.size());
    if (end > start) words_.emplace_back(normalized_, start, end - start);
    start = end + 1;
  }
  // An empty query gets one empty word, so anchor() always has an element.
  if (words_.empty()) words_.emplace_back();
  for (std::size_t i = 1; i < words_.size(); ++i) {
    if (words_[i].size() > words_[anchor_].size()) anchor_ = i;
  }
}

bool SearchQuery::matches(std::string_view norm) const noexcept {
  std::size_t from = 0;
  for (const std::string& word : words_) {
    const std::size_t at = norm.find(word, from);
    if (at == std::string_view::npos) return false;
    from = at + word.size();
  }
  return true;
}

}  // namespace kelv
