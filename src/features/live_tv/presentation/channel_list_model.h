#pragma once

#include "domain/entities/channel.h"
#include "domain/entities/epg.h"

#include <QAbstractListModel>

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelv {

// The live channel list with its inline ad row: the ad sits at `adPosition`
// only when more channels than that are listed. A new list that keeps most
// rows (a channel pinned, unpinned or hidden) moves, removes and inserts
// rows in place, so a row keeps its delegate, and with it the keyboard.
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
  // What a row shows: a channel, or the ad (monostate).
  using Row = std::variant<std::monostate, Channel>;

  [[nodiscard]] const NowNext* guideOf(const Channel& c) const;
  void refreshAll(const QList<int>& roles);
  [[nodiscard]] int adRowFor(std::size_t channelCount) const;
  [[nodiscard]] bool updateInPlace(std::vector<Channel>& channels);
  Row takeRow(int row);
  void putRow(int row, Row content);

  std::vector<Channel> channels_;
  // Where the ad row is, -1 without one; off its position only while rows move.
  int adRow_ = -1;
  std::map<std::string, NowNext> guide_;
  std::vector<std::string> favorites_;
  int adPosition_ = kDefaultAdPosition;
};

}  // namespace kelv
