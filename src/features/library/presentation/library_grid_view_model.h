#pragma once

#include "core/state/qml_container.h"
#include "features/library/presentation/poster_grid_model.h"
#include "shared/widgets/popups/option_list_model.h"
#include "shared/widgets/states/failure_info.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <memory>

namespace kelv {

// The movies or series page: the grid of the chosen category in the chosen
// order, page by page, and the sort menu.
class LibraryGridViewModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  // "movies" or "series"; fixed once the page is made.
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
  // "loading", "error", "empty" or "ready".
  Q_PROPERTY(QString status READ status NOTIFY pageChanged)
  Q_PROPERTY(kelv::FailureInfo* failure READ failure NOTIFY pageChanged)
  // The grid splits around the inline ad: `leadPosters` are the items before
  // it, `posters` the items after it and the trailing cell.
  Q_PROPERTY(QAbstractItemModel* leadPosters READ leadPosters CONSTANT)
  Q_PROPERTY(QAbstractItemModel* posters READ posters CONSTANT)
  // How many items stand before the ad; `posters` row r is item leadCount + r.
  Q_PROPERTY(int leadCount READ leadCount NOTIFY splitChanged)
  Q_PROPERTY(int itemCount READ itemCount NOTIFY pageChanged)
  // The inline ad's placement, or empty when the list is too short for it.
  Q_PROPERTY(QString adPlacement READ adPlacement NOTIFY pageChanged)
  // Whether the inline slot holds an ad; without one the items run on in one grid.
  Q_PROPERTY(bool adShown READ adShown WRITE setAdShown NOTIFY splitChanged)
  Q_PROPERTY(QAbstractItemModel* sortOptions READ sortOptions CONSTANT)
  Q_PROPERTY(QString selectedCategoryId READ selectedCategoryId NOTIFY selectionChanged)
  Q_PROPERTY(QString title READ title NOTIFY textsChanged)
  Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY kindChanged)
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY textsChanged)
  Q_PROPERTY(QString emptyBody READ emptyBody NOTIFY textsChanged)
  // Back from the page of one of its items: that item's row in `posters`
  // once it is loaded there, else -1. The grid makes it current again.
  Q_PROPERTY(int returnRow READ returnRow NOTIFY returnRowChanged)

 public:
  // Tiles at most this wide, this far apart; a 2:3 poster over a caption of
  // two title lines and a subtitle line.
  static constexpr double kMaxTileWidth = 150;
  static constexpr double kGap = 16;
  static constexpr double kCaptionHeight = 68;
  // The next page is asked for when less than this is left to scroll.
  static constexpr double kLoadAhead = 600;

  explicit LibraryGridViewModel(QObject* parent = nullptr);
  LibraryGridViewModel(state::Container& container, QString kind, QObject* parent = nullptr);
  ~LibraryGridViewModel() override;

  void componentComplete() override;

  [[nodiscard]] QString kind() const { return kind_; }
  void setKind(const QString& kind);
  [[nodiscard]] QString status() const;
  [[nodiscard]] FailureInfo* failure() const { return failure_.get(); }
  [[nodiscard]] PosterGridModel* leadPosters() { return &leadPosters_; }
  [[nodiscard]] PosterGridModel* posters() { return &posters_; }
  [[nodiscard]] int leadCount() const { return static_cast<int>(leadPosters_.rows().size()); }
  [[nodiscard]] int itemCount() const { return static_cast<int>(items_.size()); }
  [[nodiscard]] QString adPlacement() const;
  [[nodiscard]] bool adShown() const noexcept { return adShown_; }
  void setAdShown(bool shown);
  [[nodiscard]] OptionListModel* sortOptions() { return &sortOptions_; }
  [[nodiscard]] QString selectedCategoryId() const;
  [[nodiscard]] QString title() const;
  [[nodiscard]] QString emptyIcon() const;
  [[nodiscard]] QString emptyTitle() const;
  [[nodiscard]] QString emptyBody() const;
  [[nodiscard]] int returnRow() const noexcept { return returnRow_; }

  // The width of a tile in a row `width` wide: the fewest columns that keep
  // every tile within the maximum, gaps included.
  Q_INVOKABLE static double tileWidth(double width);
  Q_INVOKABLE static double tileHeight(double width) { return tileWidth(width) * 1.5 + kCaptionHeight; }

  Q_INVOKABLE void selectCategory(const QString& id);
  Q_INVOKABLE void setSort(int sort);
  // Every scroll of the grid: asks for the next page near the end.
  Q_INVOKABLE void scrolled(double remaining);
  Q_INVOKABLE void loadMore();
  // The first page again (after it failed).
  Q_INVOKABLE void retry();
  // The further page that failed, again.
  Q_INVOKABLE void retryPage();
  // Opens the item at `index` of the whole list.
  Q_INVOKABLE void open(int index);

 signals:
  void kindChanged();
  void pageChanged();
  // The items moved between the grids before and after the ad.
  void splitChanged();
  void selectionChanged();
  void textsChanged();
  void returnRowChanged();
  // Another category or sort was chosen: its list starts at the top.
  void startOver();

 private:
  void attach(state::Container& container) override;
  [[nodiscard]] bool movies() const { return kind_ != QStringLiteral("series"); }
  void start();
  void refresh();
  void split(PosterGridModel::Trailer trailer);
  void refreshSortOptions();
  [[nodiscard]] int adOffset() const;
  void findReturnRow();

  state::Container* container_ = nullptr;
  QString kind_ = QStringLiteral("movies");
  bool started_ = false;
  std::vector<state::Subscription> subscriptions_;
  std::unique_ptr<FailureInfo> failure_;
  std::vector<PosterRow> items_;
  int adOffset_ = -1;
  bool adShown_ = false;
  std::string returnId_;
  int returnRow_ = -1;
  PosterGridModel leadPosters_;
  PosterGridModel posters_;
  OptionListModel sortOptions_;
};

}  // namespace kelv
