#pragma once

#include "core/state/container.h"
#include "features/player/application/video_display_state.h"
#include "features/player/presentation/video_host.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>

namespace kelv {

// The player's video surface: how the display state lays the picture into
// the viewport, and what each pointer gesture does. The zoom and pan
// arithmetic is the display controller's.
class VideoViewportModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("part of the player page")
  Q_PROPERTY(kelv::VideoHost::Fit fit READ fit NOTIFY changed)
  Q_PROPERTY(double scale READ scale NOTIFY changed)
  Q_PROPERTY(QPointF offset READ offset NOTIFY changed)
  Q_PROPERTY(QSizeF viewportSize READ viewportSize WRITE setViewportSize NOTIFY changed)

 public:
  static constexpr double kFlingVelocity = 300.0;

  // What the page wants done; absent handlers are not offered.
  struct Handlers {
    std::function<void()> tap;
    std::optional<std::function<void(int)>> sideDoubleTap;
    std::optional<std::function<void(double)>> verticalFling;
    std::function<void()> interaction;
  };

  VideoViewportModel(state::Container& container, QObject* parent = nullptr);

  void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
  void setDisplay(const VideoDisplayState& display);
  void setVideoSize(QSizeF size);

  [[nodiscard]] VideoHost::Fit fit() const;
  [[nodiscard]] double scale() const;
  [[nodiscard]] QPointF offset() const;
  [[nodiscard]] QSizeF viewportSize() const noexcept { return viewport_; }
  void setViewportSize(QSizeF size);
  // The video's size, or a 16:9 picture as wide as the viewport while unknown.
  [[nodiscard]] QSizeF contentSize() const;

  Q_INVOKABLE void tap();
  // `x` in the viewport's coordinates, from the second tap's press.
  Q_INVOKABLE void doubleTap(double x);
  Q_INVOKABLE void gestureStarted(QPointF focal);
  Q_INVOKABLE void gestureUpdated(int pointerCount, double scale, QPointF focal);
  Q_INVOKABLE void gestureEnded(int pointersDown, double verticalVelocity);

 signals:
  void changed();

 private:
  [[nodiscard]] bool zoomed() const noexcept;

  state::Container& container_;
  Handlers handlers_;
  VideoDisplayState display_;
  QSizeF video_;
  QSizeF viewport_;
  double startZoom_ = 1.0;
  QPointF startPan_;
  QPointF startFocal_;
  QPointF lastFocal_;
};

}  // namespace kelv
