#pragma once

#include "data/services/import_progress.h"

#include <QObject>

#include <memory>

namespace kelv {

// Hands progress reported on a worker or the writer thread to the callback on
// the thread that made the relay (the UI thread). Keep it alive until the
// work that posts to it has finished.
class ProgressRelay {
 public:
  explicit ProgressRelay(ImportProgressCallback callback)
      : context_(std::make_unique<QObject>()), callback_(std::move(callback)) {}

  // Safe from any thread; a relay without a callback drops the value.
  void post(ImportProgress progress) const {
    if (!callback_) return;
    QMetaObject::invokeMethod(
        context_.get(), [callback = callback_, progress] { callback(progress); }, Qt::QueuedConnection);
  }
  // On the relay's own thread: call at once.
  void report(ImportProgress progress) const {
    if (callback_) callback_(progress);
  }

 private:
  std::unique_ptr<QObject> context_;
  ImportProgressCallback callback_;
};

}  // namespace kelv
