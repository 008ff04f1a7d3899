#pragma once

#include "features/player/data/mpv_core.h"

#include <QQuickFramebufferObject>

#include <memory>

namespace kelv {

// Draws one libmpv core's video into a framebuffer of the core's fixed output
// size. The renderer (render thread) shares the core, so the core outlives
// the render context whatever order Qt Quick tears things down in.
class MpvRenderItem : public QQuickFramebufferObject {
  Q_OBJECT

 public:
  explicit MpvRenderItem(std::shared_ptr<MpvCore> core, QQuickItem* parent = nullptr);
  ~MpvRenderItem() override;

  [[nodiscard]] Renderer* createRenderer() const override;

 private:
  std::shared_ptr<MpvCore> core_;
};

}  // namespace kelv
