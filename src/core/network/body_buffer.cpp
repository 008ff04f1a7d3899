#include "core/network/body_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace kelv {

namespace {

// Where a small body starts: room for many answers whole.
constexpr qsizetype kFirstBytes = 64 * 1024;

}  // namespace

void BodyBuffer::expect(qsizetype length) {
  expected_ = length;
  if (blocks_.empty()) blocks_.emplace_back().reserve(std::min(length, kReserveFromBytes));
}

qsizetype BodyBuffer::grownTo(qsizetype needed, bool ahead) const {
  const qsizetype capacity = blocks_.empty() ? 0 : blocks_.back().capacity();
  qsizetype grown = capacity < kFirstBlockBytes ? std::max(capacity * 2, kFirstBytes)
                    : capacity < kBlockBytes    ? kBlockBytes
                                                : capacity + capacity / 2;
  if (ahead && limit_ && capacity >= kReserveFromBytes && capacity < *limit_)
    grown = std::max(grown, std::min(*limit_, kMostReservedBytes));
  // Up to the declared length, not past it, while the body keeps within it.
  if (expected_ && needed <= *expected_) grown = std::min(grown, *expected_);
  return std::max(grown, needed);
}

void BodyBuffer::append(QByteArrayView piece) {
  size_ += piece.size();
  if (growth_ == Growth::remap) {
    if (blocks_.empty()) blocks_.emplace_back();
    QByteArray& body = blocks_.front();
    // Reserved, not appended into: Qt's own growing allocates anew and copies.
    if (const qsizetype needed = body.size() + piece.size(); needed > body.capacity()) {
      try {
        body.reserve(grownTo(needed, !aheadRefused_));
      } catch (const std::bad_alloc&) {
        // What the address space could not take at once it may in steps.
        if (aheadRefused_) throw;
        aheadRefused_ = true;
        body.reserve(grownTo(needed, false));
      }
    }
    body.append(piece);
    return;
  }
  while (!piece.isEmpty()) {
    // The first block grows as it needs; the others are made at their size.
    const auto room = [](const QByteArray& block) {
      return std::max(block.capacity(), kFirstBlockBytes) - block.size();
    };
    if (blocks_.empty() || room(blocks_.back()) <= 0) blocks_.emplace_back().reserve(kBlockBytes);
    QByteArray& block = blocks_.back();
    const qsizetype take = std::min(room(block), piece.size());
    block.append(piece.first(take));
    piece = piece.sliced(take);
  }
}

bool BodyBuffer::joinSome(const QDeadlineTimer& until) {
  if (blocks_.size() <= 1) return true;
  if (joined_.isNull()) joined_ = QByteArray(size_, Qt::Uninitialized);
  do {
    QByteArray& block = blocks_[nextBlock_];
    const qsizetype take = std::min(kJoinStepBytes, block.size() - copiedOfBlock_);
    std::memcpy(joined_.data() + joinedBytes_, block.constData() + copiedOfBlock_,
                static_cast<std::size_t>(take));
    joinedBytes_ += take;
    copiedOfBlock_ += take;
    if (copiedOfBlock_ == block.size()) {
      // Returned to the system at once: the body is not held twice.
      block = QByteArray();
      copiedOfBlock_ = 0;
      ++nextBlock_;
    }
  } while (nextBlock_ < blocks_.size() && !until.hasExpired());
  if (nextBlock_ < blocks_.size()) return false;
  blocks_.clear();
  blocks_.push_back(std::exchange(joined_, QByteArray()));
  nextBlock_ = 0;
  joinedBytes_ = 0;
  return true;
}

QByteArray BodyBuffer::take() {
  Q_ASSERT(blocks_.size() <= 1);
  QByteArray body = blocks_.size() == 1 ? std::move(blocks_.front()) : QByteArray();
  blocks_.clear();
  // Address space taken ahead goes back; glibc shrinks a mapped array in place.
  if (body.capacity() - body.size() > kFirstBlockBytes) body.squeeze();
  size_ = 0;
  expected_.reset();
  return body;
}

}  // namespace kelv
