#pragma once

#include "features/library/domain/episode_choice.h"
#include "features/library/presentation/detail_view_model.h"
#include "features/library/presentation/episode_list_model.h"
#include "shared/widgets/popups/option_list_model.h"

namespace kelv {

struct SeriesDetail;

// The series detail page: facts, the episode to watch next, season chips and
// the episodes of the shown season. A panel series without stored episodes
// has them fetched once, while the page shows that it waits.
class SeriesDetailViewModel : public kelv::DetailViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  // Year, number of seasons and genres, each when known, on one line.
  Q_PROPERTY(QString facts READ facts NOTIFY episodesChanged)
  Q_PROPERTY(QString plot READ plot NOTIFY changed)
  Q_PROPERTY(bool hasNext READ hasNext NOTIFY episodesChanged)
  Q_PROPERTY(QString playLabel READ playLabel NOTIFY episodesChanged)
  // "ready", "fetching", "failed" (retryEpisodes asks again), "password"
  // (askForPassword opens the prompt) or "none".
  Q_PROPERTY(QString episodesState READ episodesState NOTIFY episodesChanged)
  // Why the episodes wait for the password, naming the playlist.
  Q_PROPERTY(QString passwordMessage READ passwordMessage NOTIFY episodesChanged)
  Q_PROPERTY(bool showsSeasons READ showsSeasons NOTIFY episodesChanged)
  Q_PROPERTY(int shownSeason READ shownSeason NOTIFY episodesChanged)
  Q_PROPERTY(QAbstractItemModel* seasons READ seasons CONSTANT)
  Q_PROPERTY(QAbstractItemModel* episodes READ episodes CONSTANT)

 public:
  explicit SeriesDetailViewModel(QObject* parent = nullptr);
  SeriesDetailViewModel(state::Container& container, const QString& seriesId, QObject* parent = nullptr);

  [[nodiscard]] QString title() const;
  [[nodiscard]] QString heroImage() const override;
  [[nodiscard]] QString facts() const;
  [[nodiscard]] QString plot() const;
  [[nodiscard]] bool hasNext() const { return next_.has_value(); }
  [[nodiscard]] QString playLabel() const;
  [[nodiscard]] QString episodesState() const;
  [[nodiscard]] QString passwordMessage() const;
  [[nodiscard]] bool showsSeasons() const { return chips_.size() > 1; }
  [[nodiscard]] int shownSeason() const { return static_cast<int>(shownSeason_); }
  [[nodiscard]] OptionListModel* seasons() { return &seasons_; }
  [[nodiscard]] EpisodeListModel* episodes() { return &episodes_; }

  Q_INVOKABLE void play();
  Q_INVOKABLE void playEpisode(int row);
  Q_INVOKABLE void selectSeason(int number);
  Q_INVOKABLE void retryEpisodes();
  Q_INVOKABLE void askForPassword();

 signals:
  void episodesChanged();

 protected:
  void listen() override;
  [[nodiscard]] bool loading() const override;
  [[nodiscard]] std::exception_ptr error() const override;
  [[nodiscard]] bool exists() const override;
  [[nodiscard]] bool lockedBy(const ParentalLock& lock) const override;
  [[nodiscard]] ContentRef contentRef() const override { return {ContentType::series, id()}; }
  [[nodiscard]] QString gridLocation() const override { return QStringLiteral("/series"); }
  void invalidateDetail() override;
  void invalidateProgress() override;

 private:
  [[nodiscard]] const SeriesDetail* detail() const;
  [[nodiscard]] EpisodeProgress progress() const;
  void onDetail();
  void onFetch();
  void onPasswordNeeded();
  void rebuildEpisodes();
  void startEpisode(const Episode& episode);

  bool fetchStarted_ = false;
  state::Subscription fetch_;
  std::optional<std::int64_t> selectedSeason_;
  std::int64_t shownSeason_ = 1;
  std::vector<SeasonChip> chips_;
  std::optional<Episode> next_;
  std::vector<Episode> shown_;
  OptionListModel seasons_;
  EpisodeListModel episodes_;
};

}  // namespace kelv
