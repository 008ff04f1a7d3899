#include "core/network/body_buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kelv {

void BodyBuffer::reserve(qsizetype length) {
  if (blocks_.empty()) blocks_.emplace_back().reserve(length);
}

void BodyBuffer::append(QByteArrayView piece) {
  size_ += piece.size();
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

bool BodyBuffer::joinSome(qsizetype slice) {
  if (blocks_.size() <= 1) return true;
  if (joined_.isNull()) joined_ = QByteArray(size_, Qt::Uninitialized);
  while (nextBlock_ < blocks_.size() && slice > 0) {
    QByteArray& block = blocks_[nextBlock_];
    const qsizetype take = std::min(slice, block.size() - copiedOfBlock_);
    std::memcpy(joined_.data() + joinedBytes_, block.constData() + copiedOfBlock_,
                static_cast<std::size_t>(take));
    joinedBytes_ += take;
    copiedOfBlock_ += take;
    slice -= take;
    if (copiedOfBlock_ == block.size()) {
      block = QByteArray();
      copiedOfBlock_ = 0;
      ++nextBlock_;
    }
  }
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
  size_ = 0;
  return body;
}

}  // namespace kelv
