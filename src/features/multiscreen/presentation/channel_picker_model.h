#pragma once

#include "domain/entities/channel.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>

#include <optional>
#include <string>
#include <vector>

namespace kelv {

namespace state {
class Container;
}

// The channels offered for one multi-screen slot: all channels (or those of
// one category), the profile's favourites or its recently watched ones,
// without what the parental locks hide, narrowed by a search that never
// queries the database.
class ChannelPickerModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the multi-screen view model")
  Q_PROPERTY(Filter filter READ filter WRITE setFilter NOTIFY filterChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  // The category of the filter All; empty for all categories.
  Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY categoryIdChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

 public:
  enum class Filter { All, Favorites, Recent };
  Q_ENUM(Filter)
  enum Role { ChannelIdRole = Qt::UserRole + 1, NameRole, CategoryNameRole, LogoUrlRole, CurrentRole };

  static constexpr std::int64_t kAllLimit = 2000;
  static constexpr std::int64_t kRecentLimit = 40;

  ChannelPickerModel(state::Container& container, QObject* parent);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  [[nodiscard]] Filter filter() const noexcept { return filter_; }
  void setFilter(Filter filter);
  [[nodiscard]] const QString& searchText() const noexcept { return searchText_; }
  void setSearchText(const QString& text);
  [[nodiscard]] const QString& categoryId() const noexcept { return categoryId_; }
  void setCategoryId(const QString& id);
  [[nodiscard]] bool loading() const noexcept { return loading_; }

  // Starts afresh for a slot showing this channel (absent: an empty slot).
  void open(std::optional<std::string> currentChannelId);
  // The channel of a visible row; absent for a row outside the list.
  [[nodiscard]] std::optional<Channel> channelAt(int row) const;
  // Completes when the load running now has finished (tests).
  QCoro::Task<void> loaded();

 signals:
  void filterChanged();
  void searchTextChanged();
  void categoryIdChanged();
  void loadingChanged();

 private:
  void load();
  void rebuildVisible();
  static QCoro::Task<std::vector<Channel>> fetch(state::Container* container, Filter filter,
                                                 std::optional<std::string> category);
  static QCoro::Task<void> run(QPointer<ChannelPickerModel> self, state::Container* container, Filter filter,
                               std::optional<std::string> category, int generation);

  state::Container* container_;
  Filter filter_ = Filter::All;
  QString searchText_;
  QString categoryId_;
  bool loading_ = false;
  int generation_ = 0;
  std::optional<std::string> currentId_;
  std::vector<Channel> loadedChannels_;
  std::vector<const Channel*> visible_;
};

}  // namespace kelv
