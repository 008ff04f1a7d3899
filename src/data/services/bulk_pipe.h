#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace kelv {

// An error raised by the producing side of a bulk import (the parser), kept
// apart from the writer's own database errors.
class ProducerError : public std::runtime_error {
 public:
  explicit ProducerError(std::exception_ptr cause)
      : std::runtime_error("producer failed"), cause_(std::move(cause)) {}
  [[nodiscard]] const std::exception_ptr& cause() const noexcept { return cause_; }

 private:
  std::exception_ptr cause_;
};

// A bounded hand-over of row batches from a parsing worker to the writer
// thread, so that parsing and writing overlap and memory stays flat however
// large the input. Either side may stop early: the consumer by `abandon`, the
// producer by `finish` with its error.
template <class Batch>
class BulkPipe {
 public:
  explicit BulkPipe(std::size_t capacity = 8) : capacity_(capacity) {}

  // Producer: blocks while the pipe is full; false once the consumer is gone.
  bool push(Batch batch) {
    std::unique_lock lock(mutex_);
    notFull_.wait(lock, [this] { return abandoned_ || queue_.size() < capacity_; });
    if (abandoned_) return false;
    queue_.push_back(std::move(batch));
    notEmpty_.notify_one();
    return true;
  }

  // Producer: no more batches; `error` reaches the consumer as ProducerError.
  void finish(std::exception_ptr error = nullptr) {
    std::lock_guard lock(mutex_);
    finished_ = true;
    error_ = std::move(error);
    notEmpty_.notify_all();
  }

  // Consumer: runs before each batch is handed over; what it throws ends the
  // consumer's loop there (an import stopped halfway). Set before the first pop.
  void checkBeforeEach(std::function<void()> check) { check_ = std::move(check); }

  // Consumer: the next batch, or none after the last one. Rethrows the
  // producer's failure (wrapped in ProducerError) once the queue is drained.
  std::optional<Batch> pop() {
    if (check_) check_();
    std::unique_lock lock(mutex_);
    notEmpty_.wait(lock, [this] { return !queue_.empty() || finished_; });
    if (!queue_.empty()) {
      Batch batch = std::move(queue_.front());
      queue_.pop_front();
      notFull_.notify_one();
      return batch;
    }
    if (error_) throw ProducerError(error_);
    return std::nullopt;
  }

  // Consumer: stop the producer (it sees push() return false).
  void abandon() {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    queue_.clear();
    notFull_.notify_all();
  }

  [[nodiscard]] bool abandoned() const {
    std::lock_guard lock(mutex_);
    return abandoned_;
  }

 private:
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable notEmpty_;
  std::condition_variable notFull_;
  std::deque<Batch> queue_;
  bool finished_ = false;
  bool abandoned_ = false;
  std::exception_ptr error_;
  std::function<void()> check_;
};

}  // namespace kelv
