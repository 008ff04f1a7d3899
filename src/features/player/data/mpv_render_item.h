#pragma once

#include "features/player/data/mpv_core.h"

#include <QQuickFramebufferObject>

#include <memory>
#include <mutex>

namespace kelv {

// Forwards libmpv's "new frame" callback (any thread) to the item's update
// on the UI thread, and stops forwarding once the item is gone.
class FrameRelay {
 public:
  explicit FrameRelay(QQuickItem* item) : item_(item) {}
  void requestUpdate();
  void detach();

 private:
  std::mutex mutex_;
  QQuickItem* item_;
};

// Draws one libmpv core's video into a framebuffer of the core's fixed output
// size through the OpenGL render API. The renderer (render thread) shares the
// core, so the core outlives the render context whatever order Qt Quick tears
// things down in.
class MpvRenderItem : public QQuickFramebufferObject {
  Q_OBJECT

 public:
  explicit MpvRenderItem(std::shared_ptr<MpvCore> core, QQuickItem* parent = nullptr);
  ~MpvRenderItem() override;

  [[nodiscard]] Renderer* createRenderer() const override;

 private:
  std::shared_ptr<MpvCore> core_;
  std::shared_ptr<FrameRelay> relay_;
};

}  // namespace kelv
