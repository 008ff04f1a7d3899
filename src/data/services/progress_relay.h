#pragma once

#include "data/services/import_progress.h"

#include <QObject>

#include <deque>
#include <memory>
#include <mutex>

namespace kelv {

// Hands progress reported on a worker or the writer thread to the callback on
// the thread that made the relay (the UI thread), in the order it was
// reported. Keep it alive until the work that posts to it has finished.
class ProgressRelay {
 public:
  explicit ProgressRelay(ImportProgressCallback callback)
      : context_(std::make_unique<QObject>()),
        pending_(std::make_shared<Pending>()),
        callback_(std::move(callback)) {}

  // Safe from any thread; a relay without a callback drops the value.
  void post(ImportProgress progress) const {
    if (!callback_) return;
    {
      const std::scoped_lock lock(pending_->mutex);
      pending_->queue.push_back(progress);
    }
    QMetaObject::invokeMethod(
        context_.get(), [pending = pending_, callback = callback_] { deliver(*pending, callback); },
        Qt::QueuedConnection);
  }
  // On the relay's own thread: call at once, after what was posted before.
  // The work may end before the posted values reach the event loop.
  void report(ImportProgress progress) const {
    if (!callback_) return;
    deliver(*pending_, callback_);
    callback_(progress);
  }

 private:
  struct Pending {
    std::mutex mutex;
    std::deque<ImportProgress> queue;
  };

  static void deliver(Pending& pending, const ImportProgressCallback& callback) {
    std::deque<ImportProgress> due;
    {
      const std::scoped_lock lock(pending.mutex);
      due.swap(pending.queue);
    }
    for (const ImportProgress& p : due) callback(p);
  }

  std::unique_ptr<QObject> context_;
  std::shared_ptr<Pending> pending_;
  ImportProgressCallback callback_;
};

}  // namespace kelv
