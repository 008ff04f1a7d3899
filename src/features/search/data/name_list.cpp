/*
 * Appends names to the packed buffer along with their start offsets and row ids, and maps a buffer
 * offset back to the entry that holds it.
 */
#include "features/search/data/name_list.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace kelv {

void NameList::add(std::string_view norm, std::int64_t rowid) {
  // Starts are 32-bit offsets, so the buffer, counting the one-byte break after each name, must
  // stay within the uint32 range.
  if (buffer_.size() + norm.size() + 1 > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("search names beyond 4 GiB");
  }
  starts_.push_back(static_cast<std::uint32_t>(buffer_.size()));
  buffer_.append(norm);
  buffer_.push_back('\n');
  rowids_.push_back(rowid);
}

void NameList::reserve(std::size_t entries, std::size_t textBytes) {
  buffer_.reserve(textBytes + entries);
  starts_.reserve(entries);
  rowids_.reserve(entries);
}

void NameList::shrink() {
  buffer_.shrink_to_fit();
  starts_.shrink_to_fit();
  rowids_.shrink_to_fit();
}

std::size_t NameList::bytes() const noexcept {
  return buffer_.capacity() + starts_.capacity() * sizeof(std::uint32_t) +
         rowids_.capacity() * sizeof(std::int64_t);
}

// upper_bound finds the first start after offset, and the entry before it holds the offset.
// Example: starts [0, 4, 9] and offset 6 give the iterator at 9, so entry 1.
std::size_t NameList::entryAt(std::size_t offset, std::size_t from) const noexcept {
  // Hits come in increasing order: search only past the previous entry.
  const auto it = std::upper_bound(starts_.begin() + static_cast<std::ptrdiff_t>(from), starts_.end(),
                                   static_cast<std::uint32_t>(offset));
  return static_cast<std::size_t>(it - starts_.begin()) - 1;
}

}  // namespace kelv
