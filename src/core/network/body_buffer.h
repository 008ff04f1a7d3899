#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>

#include <optional>
#include <vector>

// AddressSanitizer, as GCC names it (a macro) and as clang does (a feature).
#if defined(__SANITIZE_ADDRESS__)
#define KELV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELV_ADDRESS_SANITIZER 1
#endif
#endif

namespace kelv {

// A body kept in memory as it arrives, at a cost in proportion to its size,
// its memory written once where the allocator allows it. First touches of
// fresh memory are what a large body costs most (a few hundred MiB a second
// on some machines), so the body is never written into one place and then
// copied whole into another.
//
// Growth::remap keeps it in one array that grows by half or more at a time,
// at once to 33 MiB past the first 4 MiB: glibc maps an array that large
// apart from its heap and grows it by remapping its pages, without copying
// them. Given the most the body may come to, the array takes address space
// for all of it once past its first 256 KiB, which costs no memory until it is
// written, and is never moved: moving a large array's pages also holds the
// thread, tens of milliseconds on some machines. Where the address space is
// bounded (ulimit -v, strict overcommit) and that much is refused, it grows
// step by step instead. Growth::blocks (other allocators, whose growing
// copies) keeps it in blocks, joined once whole, a few milliseconds at a time.
class BodyBuffer {
 public:
  enum class Growth { remap, blocks };
  // AddressSanitizer's allocator stands in for glibc's, and copies to grow.
#if defined(__GLIBC__) && !defined(KELV_ADDRESS_SANITIZER)
  static constexpr Growth kGrowth = Growth::remap;
#else
  static constexpr Growth kGrowth = Growth::blocks;
#endif
  // A small body grows in its first block up to this size, at little cost.
  static constexpr qsizetype kFirstBlockBytes = qsizetype(4) << 20;
  // Larger than what glibc's allocator ever takes from its heap (32 MiB).
  static constexpr qsizetype kBlockBytes = qsizetype(33) << 20;
  // Past this size the array takes address space for the whole of its
  // limit, up to kMostReservedBytes: what it copies to get there is small.
  // A length the answer declares is taken at its word up to this size only.
  static constexpr qsizetype kReserveFromBytes = 256 * 1024;
  static constexpr qsizetype kMostReservedBytes = qsizetype(1) << 30;
  // What joining copies between two looks at the clock.
  static constexpr qsizetype kJoinStepBytes = qsizetype(1) << 20;

  explicit BodyBuffer(Growth growth = kGrowth) : growth_(growth) {}

  // The length the answer declared: room for its start now, and the body
  // grows no further than that on its own.
  void expect(qsizetype length);
  // The most the body may come to: the caller's bound.
  void limit(qsizetype maxBytes) { limit_ = maxBytes; }
  void append(QByteArrayView piece);
  // Joins the blocks into one array until `until` passes (one step at
  // least); true once the body is one array. Nothing is appended after it begins.
  [[nodiscard]] bool joinSome(const QDeadlineTimer& until);
  // The body, once joined, without the room it did not fill.
  [[nodiscard]] QByteArray take();

 private:
  // The capacity the one array grows to for `needed` bytes, taking address
  // space ahead for the whole limit (`ahead`) or not.
  [[nodiscard]] qsizetype grownTo(qsizetype needed, bool ahead) const;

  Growth growth_;
  std::optional<qsizetype> expected_;
  std::optional<qsizetype> limit_;
  std::vector<QByteArray> blocks_;  // only the last has room left; one alone with Growth::remap
  QByteArray joined_;
  qsizetype size_ = 0;
  qsizetype joinedBytes_ = 0;
  std::size_t nextBlock_ = 0;  // the first not yet joined
  qsizetype copiedOfBlock_ = 0;
  bool aheadRefused_ = false;  // the address space for the whole limit
};

}  // namespace kelv
