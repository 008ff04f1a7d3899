#include "features/player/data/mpv_render_item.h"

#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>

namespace kelv {

namespace {

class MpvRenderer : public QQuickFramebufferObject::Renderer {
 public:
  explicit MpvRenderer(std::shared_ptr<MpvCore> core) : core_(std::move(core)) {}

  QOpenGLFramebufferObject* createFramebufferObject(const QSize&) override {
    // A fixed surface whatever the view's size; the view scales it.
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::NoAttachment);
    return new QOpenGLFramebufferObject(core_->outputSize(), format);
  }

  void synchronize(QQuickFramebufferObject* item) override { window_ = item->window(); }

  void render() override {
    if (core_->ensureRenderContext(window_) && core_->render(framebufferObject(), drawn_)) {
      drawn_ = true;
      return;
    }
    // The core draws in another window: this view stays black.
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    QQuickOpenGLUtils::resetOpenGLState();
  }

 private:
  std::shared_ptr<MpvCore> core_;
  QQuickWindow* window_ = nullptr;
  // A new surface has no picture to keep yet.
  bool drawn_ = false;
};

}  // namespace

MpvRenderItem::MpvRenderItem(std::shared_ptr<MpvCore> core, QQuickItem* parent)
    : QQuickFramebufferObject(parent), core_(std::move(core)) {
  setTextureFollowsItemSize(false);
  connect(core_.get(), &MpvCore::frameReady, this, &QQuickItem::update);
}

MpvRenderItem::~MpvRenderItem() = default;

QQuickFramebufferObject::Renderer* MpvRenderItem::createRenderer() const { return new MpvRenderer(core_); }

}  // namespace kelv
