#include "features/player/data/mpv_render_item.h"

#include "core/logging/app_logger.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickOpenGLUtils>

#include <mpv/render_gl.h>

namespace kelv {

namespace {

void* procAddress(void*, const char* name) {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

class MpvRenderer : public QQuickFramebufferObject::Renderer {
 public:
  MpvRenderer(std::shared_ptr<MpvCore> core, std::shared_ptr<FrameRelay> relay)
      : core_(std::move(core)), relay_(std::move(relay)) {}

  ~MpvRenderer() override {
    if (context_) {
      // Runs with the item's GL context current; no callback follows it.
      mpv_render_context_free(context_);
      core_->setRenderAttached(false);
    }
  }

  QOpenGLFramebufferObject* createFramebufferObject(const QSize&) override {
    // A fixed surface whatever the view's size; the view scales it.
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::NoAttachment);
    return new QOpenGLFramebufferObject(core_->outputSize(), format);
  }

  void render() override {
    if (!context_ && !createContext()) return;
    const std::uint64_t flags = mpv_render_context_update(context_);
    QOpenGLFramebufferObject* target = framebufferObject();
    mpv_opengl_fbo fbo{static_cast<int>(target->handle()), target->width(), target->height(), 0};
    int flipY = 0;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                 {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_render(context_, params);
    QQuickOpenGLUtils::resetOpenGLState();
    if (flags & MPV_RENDER_UPDATE_FRAME) core_->noteFrameRendered();
  }

 private:
  bool createContext() {
    mpv_opengl_init_params gl{procAddress, nullptr};
    int advanced = 0;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
                                 {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                 {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (const int rc = mpv_render_context_create(&context_, core_->handle(), params); rc < 0) {
      // Another view of the same player still holds the core's one render
      // context; this one tries again once that is released.
      context_ = nullptr;
      if (!warned_) {
        warned_ = true;
        AppLogger::instance().warning(QStringLiteral("player"), QStringLiteral("video view not attached: ") +
                                                                    QString::fromUtf8(mpv_error_string(rc)));
      }
      return false;
    }
    mpv_render_context_set_update_callback(
        context_, [](void* relay) { static_cast<FrameRelay*>(relay)->requestUpdate(); }, relay_.get());
    core_->setRenderAttached(true);
    return true;
  }

  std::shared_ptr<MpvCore> core_;
  std::shared_ptr<FrameRelay> relay_;
  mpv_render_context* context_ = nullptr;
  bool warned_ = false;
};

}  // namespace

void FrameRelay::requestUpdate() {
  std::lock_guard lock(mutex_);
  if (item_) QMetaObject::invokeMethod(item_, &QQuickItem::update, Qt::QueuedConnection);
}

void FrameRelay::detach() {
  std::lock_guard lock(mutex_);
  item_ = nullptr;
}

MpvRenderItem::MpvRenderItem(std::shared_ptr<MpvCore> core, QQuickItem* parent)
    : QQuickFramebufferObject(parent), core_(std::move(core)), relay_(std::make_shared<FrameRelay>(this)) {
  setTextureFollowsItemSize(false);
  connect(core_.get(), &MpvCore::renderDetached, this, &QQuickItem::update);
}

MpvRenderItem::~MpvRenderItem() { relay_->detach(); }

QQuickFramebufferObject::Renderer* MpvRenderItem::createRenderer() const {
  return new MpvRenderer(core_, relay_);
}

}  // namespace kelv
