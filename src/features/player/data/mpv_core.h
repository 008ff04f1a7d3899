#pragma once

#include "features/player/data/mpv_options.h"

#include <QMetaObject>
#include <QObject>
#include <QSize>

#include <atomic>
#include <memory>
#include <mutex>

struct mpv_handle;
struct mpv_render_context;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QQuickWindow;

namespace kelv {

// Owns one libmpv core and its one render context. Shared by its engine and
// by the renderers of its views, so the core outlives the render context. It
// lives on the UI thread and is always destroyed there, never on a render
// thread.
//
// The video output is the render API from the start and never switches: a
// switch while a stream plays makes libmpv re-read the stream, which a live
// stream cannot do. So the render context belongs to the core, not to a view:
// the first view in a window makes it, later views of that window reuse it,
// and it lives on while views are torn down and rebuilt. It goes only with
// the window's graphics or when the engine is released.
class MpvCore : public QObject, public std::enable_shared_from_this<MpvCore> {
  Q_OBJECT

 public:
  // Creates and initialises the core; throws when libmpv refuses.
  [[nodiscard]] static std::shared_ptr<MpvCore> create(const mpv::EngineConfig& config);
  ~MpvCore() override;

  [[nodiscard]] mpv_handle* handle() const noexcept { return handle_; }
  [[nodiscard]] QSize outputSize() const noexcept { return outputSize_; }
  // Whether a render context exists now (any thread).
  [[nodiscard]] bool hasRenderContext() const noexcept { return hasContext_.load(); }

  // Render thread of `window`, its OpenGL context current: makes the render
  // context when there is none. False when the core is released or its
  // context belongs to another window's OpenGL context.
  bool ensureRenderContext(QQuickWindow* window);
  // Render thread: draws the current frame into `target`; false when this
  // thread's OpenGL context holds no render context of this core.
  // `targetDrawn`: the target holds an earlier picture, which a held core
  // leaves as it is.
  bool render(QOpenGLFramebufferObject* target, bool targetDrawn);
  // Pictures drawn on a target so far.
  [[nodiscard]] quint64 renderedFrames() const noexcept { return renderedFrames_.load(); }
  // Frames libmpv handed over and a target took, drawn or not.
  [[nodiscard]] quint64 takenFrames() const noexcept { return takenFrames_.load(); }
  // While held, views keep the picture they drew last instead of the black
  // libmpv draws between two streams (any thread).
  void holdPicture(bool hold);
  [[nodiscard]] bool pictureHeld() const noexcept { return holdPicture_.load(); }

  // UI thread, once the engine is done with the core: the render context is
  // freed on its render thread and no new one is made.
  void release();

 signals:
  // A render context came (true) or went (false); delivered on the UI thread.
  void renderContextChanged(bool present);
  // libmpv has a new frame to draw; delivered on the UI thread.
  void frameReady();

 private:
  MpvCore(mpv_handle* handle, QSize outputSize);
  // Render thread, OpenGL context current, mutex held.
  void freeRenderContext();
  void announce(bool present);

  mpv_handle* handle_;
  QSize outputSize_;
  std::atomic<bool> hasContext_{false};
  std::atomic<quint64> renderedFrames_{0};
  std::atomic<quint64> takenFrames_{0};
  std::atomic<bool> holdPicture_{false};
  // The hold went and the target does not show libmpv's current frame yet.
  std::atomic<bool> releasedUndrawn_{false};

  // Guarded by mutex_: touched by render threads and by release().
  std::mutex mutex_;
  mpv_render_context* context_ = nullptr;
  QOpenGLContext* contextGl_ = nullptr;
  QQuickWindow* contextWindow_ = nullptr;
  QMetaObject::Connection invalidated_;
  bool released_ = false;
};

}  // namespace kelv
