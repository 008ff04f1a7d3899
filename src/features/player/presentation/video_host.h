#pragma once

#include "features/player/domain/media_player_service.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

#include <memory>

namespace kelv {

// Shows an engine's video view in QML: builds it with the engine's
// buildVideoWidget for the chosen fit and lets it fill this item. A new
// engine or fit builds a new view.
class VideoHost : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(kelv::MediaPlayerService* player READ player WRITE setPlayer NOTIFY playerChanged)
  Q_PROPERTY(Fit fit READ fit WRITE setFit NOTIFY fitChanged)

 public:
  enum class Fit { Contain, Cover, None };
  Q_ENUM(Fit)

  explicit VideoHost(QQuickItem* parent = nullptr);
  ~VideoHost() override;

  [[nodiscard]] MediaPlayerService* player() const { return player_; }
  void setPlayer(MediaPlayerService* player);
  [[nodiscard]] Fit fit() const noexcept { return fit_; }
  void setFit(Fit fit);
  [[nodiscard]] QQuickItem* view() const noexcept { return view_.get(); }

 signals:
  void playerChanged();
  void fitChanged();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void rebuild();

  QPointer<MediaPlayerService> player_;
  Fit fit_ = Fit::Contain;
  std::unique_ptr<QQuickItem> view_;
};

}  // namespace kelv
