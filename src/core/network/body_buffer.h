#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

namespace kelv {

// A body kept in memory as it arrives, at a cost in proportion to its size.
// With its length known it goes into one array of that size; otherwise into
// blocks of a fixed size, joined once it is whole, a slice at a time. One
// array grown piece by piece would be copied over and over, the last time
// (the whole body) in one go on the thread that reads it.
class BodyBuffer {
 public:
  // A small body grows in its first block up to this size, at little cost.
  static constexpr qsizetype kFirstBlockBytes = qsizetype(4) << 20;
  // Larger than what glibc's allocator ever takes from its heap (32 MiB), so
  // each later block is mapped apart and its memory goes back to the system
  // as soon as the block is joined: the body is not held twice.
  static constexpr qsizetype kBlockBytes = qsizetype(33) << 20;

  // Room for a body of the length the answer declared (within the caller's bound).
  void reserve(qsizetype length);
  void append(QByteArrayView piece);
  // Joins the blocks into one array, about `slice` bytes at a time; true once
  // the body is one array. Nothing is appended after it begins.
  [[nodiscard]] bool joinSome(qsizetype slice);
  // The body, once joined.
  [[nodiscard]] QByteArray take();

 private:
  std::vector<QByteArray> blocks_;  // only the last has room left
  QByteArray joined_;
  qsizetype size_ = 0;
  qsizetype joinedBytes_ = 0;
  std::size_t nextBlock_ = 0;  // the first not yet joined
  qsizetype copiedOfBlock_ = 0;
};

}  // namespace kelv
