/*
 * Declares the view model of the movie detail page, built on DetailViewModel. It overrides the
 * base's hooks (listening, loading, error, existence, category, content reference, grid location
 * and the two invalidations) so the base can drive the page state. It also exposes the movie's
 * facts and actions to QML. The play label and the resume flag notify through resumeChanged, apart
 * from the changed signal the other properties use. Related movies live in an owned
 * PosterGridModel, which QML reads as a constant pointer.
 */
#pragma once

#include "domain/entities/vod.h"
#include "features/library/presentation/detail_view_model.h"
#include "features/library/presentation/poster_grid_model.h"

namespace kelv {

// The movie detail page: facts, Play or "Resume · m:ss" with "From start",
// the favourite toggle and more movies of the same category.
class MovieDetailViewModel : public kelv::DetailViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QStringList facts READ facts NOTIFY changed)
  Q_PROPERTY(QString rating READ rating NOTIFY changed)
  Q_PROPERTY(QString genres READ genres NOTIFY changed)
  Q_PROPERTY(QString plot READ plot NOTIFY changed)
  Q_PROPERTY(QString cast READ cast NOTIFY changed)
  Q_PROPERTY(QString director READ director NOTIFY changed)
  Q_PROPERTY(QString playLabel READ playLabel NOTIFY resumeChanged)
  Q_PROPERTY(bool resumeOffered READ resumeOffered NOTIFY resumeChanged)
  Q_PROPERTY(QAbstractItemModel* related READ related CONSTANT)

 public:
  explicit MovieDetailViewModel(QObject* parent = nullptr);
  // Takes the container whose providers supply the movie, and the id of the movie to show.
  MovieDetailViewModel(state::Container& container, const QString& movieId, QObject* parent = nullptr);

  [[nodiscard]] QString title() const;
  [[nodiscard]] QString heroImage() const override;
  // Year and duration, each when known (the rating has its own star).
  [[nodiscard]] QStringList facts() const;
  [[nodiscard]] QString rating() const;
  // Shown after the rating, as the source writes it.
  [[nodiscard]] QString genres() const;
  [[nodiscard]] QString plot() const;
  [[nodiscard]] QString cast() const;
  [[nodiscard]] QString director() const;
  [[nodiscard]] QString playLabel() const;
  [[nodiscard]] bool resumeOffered() const;
  // Returns the address of the member model, so the pointer stays valid as long as this view
  // model; that is why the property is CONSTANT.
  [[nodiscard]] PosterGridModel* related() { return &related_; }

  Q_INVOKABLE void play();
  Q_INVOKABLE void playFromStart();
  Q_INVOKABLE void openRelated(int row);

 signals:
  void resumeChanged();

 protected:
  void listen() override;
  [[nodiscard]] bool loading() const override;
  [[nodiscard]] std::exception_ptr error() const override;
  [[nodiscard]] bool exists() const override;
  [[nodiscard]] std::optional<std::string> categoryId() const override;
  // Pairs ContentType::movie with the page's id, so the base can refer to this movie as content.
  [[nodiscard]] ContentRef contentRef() const override { return {ContentType::movie, id()}; }
  // The grid route of the movies library.
  [[nodiscard]] QString gridLocation() const override { return QStringLiteral("/movies"); }
  void invalidateDetail() override;
  void invalidateProgress() override;

 private:
  // Returns a pointer, not a copy, to the movie item.
  [[nodiscard]] const VodItem* movie() const;
  void startPlayback(bool resume);
  void refreshRelated();

  // Held by value, so the model lives and dies with this view model.
  PosterGridModel related_;
};

}  // namespace kelv
