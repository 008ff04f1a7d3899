#pragma once

#include "domain/entities/channel.h"
#include "domain/entities/epg.h"

#include <QAbstractListModel>

#include <map>
#include <string>
#include <vector>

namespace kelv {

// The live channel list with its inline ad row: the ad sits at `adPosition`
// only when more channels than that are listed.
class ChannelListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  static constexpr int kDefaultAdPosition = 8;

  enum Role {
    IsAdRole = Qt::UserRole + 1,
    ChannelIdRole,
    NumberRole,  // "" when the channel has none
    NameRole,
    LogoRole,
    PinnedRole,
    CatchupRole,
    FavoriteRole,
    ProgramRole,   // the current programme's title, "" when none
    ProgressRole,  // -1 when there is no current programme
  };

  using QAbstractListModel::QAbstractListModel;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  void setChannels(std::vector<Channel> channels);
  void setGuide(std::map<std::string, NowNext> guide);
  void setFavorites(std::vector<std::string> ids);
  void setAdPosition(int position);

  [[nodiscard]] bool showsAd() const noexcept;
  // The channel shown at `row`, or null for the ad row and out-of-range rows.
  [[nodiscard]] const Channel* channelAt(int row) const;
  [[nodiscard]] const std::vector<Channel>& channels() const noexcept { return channels_; }
  [[nodiscard]] bool isFavorite(const Channel& c) const;

 private:
  [[nodiscard]] const NowNext* guideOf(const Channel& c) const;
  void refreshAll(const QList<int>& roles);

  std::vector<Channel> channels_;
  std::map<std::string, NowNext> guide_;
  std::vector<std::string> favorites_;
  int adPosition_ = kDefaultAdPosition;
};

}  // namespace kelv
