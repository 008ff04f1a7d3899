#pragma once

#include "features/player/data/mpv_options.h"

#include <QObject>
#include <QSize>

#include <atomic>
#include <memory>

struct mpv_handle;

namespace kelv {

// Owns one libmpv core. Shared by its engine and by the render items of its
// views, so the core outlives every render context made on it. It lives on
// the UI thread and is always destroyed there, never on a render thread.
class MpvCore : public QObject {
  Q_OBJECT

 public:
  // Creates and initialises the core; throws when libmpv refuses.
  [[nodiscard]] static std::shared_ptr<MpvCore> create(const mpv::EngineConfig& config);
  ~MpvCore() override;

  [[nodiscard]] mpv_handle* handle() const noexcept { return handle_; }
  [[nodiscard]] QSize outputSize() const noexcept { return outputSize_; }

  // Called from a render thread when a render context comes or goes; the
  // video output is switched on the UI thread.
  void setRenderAttached(bool attached);
  // Called from a render thread after a new video frame was drawn.
  void noteFrameRendered();
  [[nodiscard]] quint64 renderedFrames() const noexcept { return renderedFrames_.load(); }

 signals:
  void frameRendered();
  // The core's render context was released: another view may attach now.
  void renderDetached();

 private:
  MpvCore(mpv_handle* handle, QSize outputSize);
  void reconcileVideoOutput();
  void ensureVideoSelected();

  mpv_handle* handle_;
  QSize outputSize_;
  // Written by the render thread; the UI thread applies the latest value, so
  // a render context that came and went before the switch leaves no trace.
  std::atomic<bool> attached_{false};
  bool applied_ = false;
  std::atomic<quint64> renderedFrames_{0};
};

}  // namespace kelv
