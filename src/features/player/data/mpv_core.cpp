#include "features/player/data/mpv_core.h"

#include "core/logging/app_logger.h"
#include "features/player/player_log.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QRunnable>
#include <QThread>

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <clocale>
#include <stdexcept>

namespace kelv {

namespace {

void* procAddress(void*, const char* name) {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

}  // namespace

std::shared_ptr<MpvCore> MpvCore::create(const mpv::EngineConfig& config) {
  // libmpv refuses to run unless numbers are formatted the C way.
  std::setlocale(LC_NUMERIC, "C");
  mpv_handle* handle = mpv_create();
  if (!handle) throw std::runtime_error("libmpv could not create a player");
  for (const auto& [name, value] : mpv::playerOptions(config)) {
    const int rc = mpv_set_option_string(handle, name.constData(), value.constData());
    // Options this libmpv version lacks are skipped, not fatal.
    if (rc < 0 && rc != MPV_ERROR_OPTION_NOT_FOUND) {
      AppLogger::instance().warning(
          lcPlayer(), QStringLiteral("mpv option %1 refused: %2")
                          .arg(QString::fromLatin1(name), QString::fromUtf8(mpv_error_string(rc))));
    }
  }
  if (const int rc = mpv_initialize(handle); rc < 0) {
    mpv_terminate_destroy(handle);
    throw std::runtime_error(std::string("libmpv could not start: ") + mpv_error_string(rc));
  }
  // Deleted on the UI thread even when a render thread drops the last owner.
  return std::shared_ptr<MpvCore>(new MpvCore(handle, config.outputSize), [](MpvCore* core) {
    if (QThread::currentThread() == core->thread()) {
      delete core;
    } else {
      core->deleteLater();
    }
  });
}

MpvCore::MpvCore(mpv_handle* handle, QSize outputSize) : handle_(handle), outputSize_(outputSize) {}

MpvCore::~MpvCore() {
  // libmpv aborts the process when a core goes before its render context;
  // a context whose graphics never came back is left behind instead.
  if (context_) {
    AppLogger::instance().warning(lcPlayer(), QStringLiteral("player left without freeing its video output"));
    return;
  }
  mpv_terminate_destroy(handle_);
}

bool MpvCore::ensureRenderContext(QQuickWindow* window) {
  QOpenGLContext* gl = QOpenGLContext::currentContext();
  if (!gl || !window) return false;
  std::lock_guard lock(mutex_);
  if (context_) return contextGl_ == gl;
  if (released_) return false;
  mpv_opengl_init_params glParams{procAddress, nullptr};
  int advanced = 0;
  mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
                               {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glParams},
                               {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  if (const int rc = mpv_render_context_create(&context_, handle_, params); rc < 0) {
    context_ = nullptr;
    AppLogger::instance().warning(
        lcPlayer(), QStringLiteral("video output not made: ") + QString::fromUtf8(mpv_error_string(rc)));
    return false;
  }
  QQuickOpenGLUtils::resetOpenGLState();
  mpv_render_context_set_update_callback(
      context_,
      [](void* core) {
        // Called on a libmpv thread: only queue.
        QMetaObject::invokeMethod(static_cast<MpvCore*>(core), &MpvCore::frameReady, Qt::QueuedConnection);
      },
      this);
  contextGl_ = gl;
  contextWindow_ = window;
  // The window's graphics going takes the context with them; until then the
  // connection keeps the core alive, as the context needs it.
  invalidated_ = QObject::connect(
      window, &QQuickWindow::sceneGraphInvalidated, window,
      [self = shared_from_this()] {
        std::lock_guard lock(self->mutex_);
        self->freeRenderContext();
      },
      Qt::DirectConnection);
  announce(true);
  return true;
}

bool MpvCore::render(QOpenGLFramebufferObject* target, bool targetDrawn) {
  std::lock_guard lock(mutex_);
  if (!context_ || contextGl_ != QOpenGLContext::currentContext()) return false;
  const bool newFrame = mpv_render_context_update(context_) & MPV_RENDER_UPDATE_FRAME;
  // Held, the target keeps what was drawn last. libmpv's frames are still
  // taken, without drawing: its output waits up to 200 ms for each frame it
  // hands over, and holds up the opening of the next stream meanwhile.
  int skip = targetDrawn && holdPicture_.load() ? 1 : 0;
  if (skip && !newFrame) return true;
  mpv_opengl_fbo fbo{static_cast<int>(target->handle()), target->width(), target->height(), 0};
  int flipY = 0;
  mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                               {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                               {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  mpv_render_context_render(context_, params);
  QQuickOpenGLUtils::resetOpenGLState();
  if (newFrame) takenFrames_.fetch_add(1);
  // A new picture on the target: a new frame, or the first draw after a hold.
  if (!skip && (newFrame || releasedUndrawn_.exchange(false))) renderedFrames_.fetch_add(1);
  return true;
}

void MpvCore::holdPicture(bool hold) {
  if (!holdPicture_.exchange(hold) || hold) return;
  // Released: draw libmpv's current frame now, even if no new frame comes soon.
  releasedUndrawn_.store(true);
  QMetaObject::invokeMethod(this, &MpvCore::frameReady, Qt::QueuedConnection);
}

void MpvCore::release() {
  QQuickWindow* window = nullptr;
  {
    std::lock_guard lock(mutex_);
    released_ = true;
    if (!context_) return;
    window = contextWindow_;
  }
  // Freed on the render thread with its OpenGL context current; a window that
  // cannot render now drops the job, and its invalidation frees it later. Not
  // under the lock: a render loop without a render thread runs the job here, at once.
  window->scheduleRenderJob(QRunnable::create([self = shared_from_this()] {
                              std::lock_guard lock(self->mutex_);
                              if (self->contextGl_ == QOpenGLContext::currentContext()) {
                                self->freeRenderContext();
                              }
                            }),
                            QQuickWindow::NoStage);
}

void MpvCore::freeRenderContext() {
  if (!context_) return;
  mpv_render_context_free(context_);
  context_ = nullptr;
  contextGl_ = nullptr;
  contextWindow_ = nullptr;
  announce(false);
  // Last: this may drop the connection's hold on the core.
  QObject::disconnect(std::exchange(invalidated_, {}));
}

void MpvCore::announce(bool present) {
  hasContext_.store(present);
  QMetaObject::invokeMethod(
      this, [this, present] { emit renderContextChanged(present); }, Qt::QueuedConnection);
}

}  // namespace kelv
