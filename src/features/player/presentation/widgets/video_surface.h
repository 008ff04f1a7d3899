#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

namespace kelv {

class MediaPlayerService;

// Hosts one engine's video view, filling this item, made again when the
// engine or the fit changes.
class VideoSurface : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(kelv::MediaPlayerService* player READ player WRITE setPlayer NOTIFY playerChanged)
  // VideoFit as an int: 0 contain, 1 cover, 2 natural size.
  Q_PROPERTY(int fit READ fit WRITE setFit NOTIFY fitChanged)

 public:
  explicit VideoSurface(QQuickItem* parent = nullptr);
  ~VideoSurface() override;

  [[nodiscard]] MediaPlayerService* player() const { return player_; }
  void setPlayer(MediaPlayerService* player);
  [[nodiscard]] int fit() const noexcept { return fit_; }
  void setFit(int fit);
  [[nodiscard]] QQuickItem* videoView() const { return view_; }

 signals:
  void playerChanged();
  void fitChanged();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void componentComplete() override;

 private:
  void rebuild();

  QPointer<MediaPlayerService> player_;
  int fit_ = 0;
  QPointer<QQuickItem> view_;
};

}  // namespace kelv
