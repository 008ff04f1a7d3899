#pragma once

#include "core/state/qml_container.h"
#include "features/home/domain/home_content.h"
#include "shared/widgets/cards/card_list_model.h"
#include "shared/widgets/cards/card_rows_model.h"
#include "shared/widgets/states/failure_info.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <memory>

namespace kelv {

// The home page: what to resume, favourites, recent channels and the newest
// catalogue items of the active profile, as rows of cards.
class HomeViewModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  // "loading", "error", "empty" or "ready".
  Q_PROPERTY(QString status READ status NOTIFY changed)
  Q_PROPERTY(kelv::FailureInfo* failure READ failure NOTIFY changed)
  // The rows that have cards and the inline ad, in page order.
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  Q_PROPERTY(QAbstractItemModel* continueWatching READ continueWatching CONSTANT)
  Q_PROPERTY(QAbstractItemModel* favoriteChannels READ favoriteChannels CONSTANT)
  Q_PROPERTY(QAbstractItemModel* recentChannels READ recentChannels CONSTANT)
  Q_PROPERTY(QAbstractItemModel* liveNow READ liveNow CONSTANT)
  Q_PROPERTY(QAbstractItemModel* recentMovies READ recentMovies CONSTANT)
  Q_PROPERTY(QAbstractItemModel* recentSeries READ recentSeries CONSTANT)
  Q_PROPERTY(QAbstractItemModel* favoriteMovies READ favoriteMovies CONSTANT)
  Q_PROPERTY(QAbstractItemModel* favoriteSeries READ favoriteSeries CONSTANT)

 public:
  explicit HomeViewModel(QObject* parent = nullptr);
  explicit HomeViewModel(state::Container& container, QObject* parent = nullptr);

  [[nodiscard]] QString status() const;
  [[nodiscard]] FailureInfo* failure() const { return failure_.get(); }
  [[nodiscard]] QAbstractItemModel* rows() { return &rows_; }
  [[nodiscard]] QAbstractItemModel* continueWatching() { return &continueWatching_; }
  [[nodiscard]] QAbstractItemModel* favoriteChannels() { return &favoriteChannels_; }
  [[nodiscard]] QAbstractItemModel* recentChannels() { return &recentChannels_; }
  [[nodiscard]] QAbstractItemModel* liveNow() { return &liveNow_; }
  [[nodiscard]] QAbstractItemModel* recentMovies() { return &recentMovies_; }
  [[nodiscard]] QAbstractItemModel* recentSeries() { return &recentSeries_; }
  [[nodiscard]] QAbstractItemModel* favoriteMovies() { return &favoriteMovies_; }
  [[nodiscard]] QAbstractItemModel* favoriteSeries() { return &favoriteSeries_; }

  // Plays or opens the card at `index` of the row named like its property.
  Q_INVOKABLE void activate(const QString& row, int index);
  Q_INVOKABLE void seeAll(const QString& row);
  // Retry and refresh both compute the rows again.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void browseLiveTv();

 signals:
  void changed();

 private:
  void update();

  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  std::vector<state::Subscription> subscriptions_;
  int adOffset_ = -1;
  std::unique_ptr<FailureInfo> failure_;
  HomeContent content_;
  CardListModel continueWatching_;
  CardListModel favoriteChannels_;
  CardListModel recentChannels_;
  CardListModel liveNow_;
  CardListModel recentMovies_;
  CardListModel recentSeries_;
  CardListModel favoriteMovies_;
  CardListModel favoriteSeries_;
  CardRowsModel rows_;
};

}  // namespace kelv
