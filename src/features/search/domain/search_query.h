#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelv {

// A query as the search reads it. Its normalised text matches a normalised
// name that holds its words in order with anything between them ("star
// wars" finds "star wars", "starwars" and "star trek wars"); it leads a name
// that starts with the whole text. Every character is literal: "%" and "_"
// are no wildcards.
class SearchQuery {
 public:
  explicit SearchQuery(std::string_view text);

  [[nodiscard]] const std::string& normalized() const noexcept { return normalized_; }
  [[nodiscard]] const std::vector<std::string>& words() const noexcept { return words_; }
  // One character or none after normalising finds nothing.
  [[nodiscard]] bool searchable() const noexcept { return searchable_; }
  // The word the scan looks for first: the longest, as the rarest.
  [[nodiscard]] const std::string& anchor() const noexcept { return words_[anchor_]; }

  [[nodiscard]] bool matches(std::string_view norm) const noexcept;
  [[nodiscard]] bool leads(std::string_view norm) const noexcept { return norm.starts_with(normalized_); }

 private:
  std::string normalized_;
  std::vector<std::string> words_;
  std::size_t anchor_ = 0;
  bool searchable_ = false;
};

}  // namespace kelv
