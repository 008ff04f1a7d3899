#pragma once

#include "features/search/domain/search_query.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelv {

// Thrown inside a search that a newer query replaced.
struct SearchCancelled {};

// Normalised names of one kind in one order, packed back to back with a line
// break after each (normalised names hold no line break), so one substring search
// over the whole buffer finds the candidates of a query.
class NameList {
 public:
  // Room for this many entries of this many bytes in all, so that a list
  // read to its known size is built where it stays, with no copy left behind.
  void reserve(std::size_t entries, std::size_t textBytes);
  void add(std::string_view norm, std::int64_t rowid);
  void shrink();

  [[nodiscard]] std::size_t size() const noexcept { return rowids_.size(); }
  [[nodiscard]] bool empty() const noexcept { return rowids_.empty(); }
  [[nodiscard]] std::string_view text(std::size_t i) const noexcept {
    return std::string_view(buffer_).substr(starts_[i], end(i) - starts_[i]);
  }
  [[nodiscard]] std::int64_t rowid(std::size_t i) const noexcept { return rowids_[i]; }
  [[nodiscard]] std::size_t bytes() const noexcept;

  // Calls `visit(i)` for every entry the query matches, in list order, while
  // it returns true. `cancelled` is polled now and then; when it turns true
  // the scan throws SearchCancelled.
  template <class Visit, class Cancelled>
  void scan(const SearchQuery& query, const Cancelled& cancelled, Visit&& visit) const;

 private:
  [[nodiscard]] std::size_t end(std::size_t i) const noexcept {
    return i + 1 < starts_.size() ? starts_[i + 1] - 1 : buffer_.size() - 1;
  }
  [[nodiscard]] std::size_t entryAt(std::size_t offset, std::size_t from) const noexcept;

  std::string buffer_;
  std::vector<std::uint32_t> starts_;
  std::vector<std::int64_t> rowids_;
};

template <class Visit, class Cancelled>
void NameList::scan(const SearchQuery& query, const Cancelled& cancelled, Visit&& visit) const {
  const std::string& anchor = query.anchor();
  const std::string_view all(buffer_);
  std::size_t pos = 0;
  std::size_t entry = 0;
  unsigned polls = 0;
  while (pos < buffer_.size()) {
    if ((++polls & 1023u) == 0 && cancelled()) throw SearchCancelled{};
    const std::size_t hit = all.find(anchor, pos);
    if (hit == std::string_view::npos) return;
    entry = entryAt(hit, entry);
    if (query.matches(text(entry)) && !visit(entry)) return;
    pos = end(entry) + 1;
  }
}

}  // namespace kelv
