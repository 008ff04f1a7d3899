#include "features/live_tv/presentation/channel_list_model.h"

#include <algorithm>
#include <chrono>

namespace kelv {

int ChannelListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(channels_.size()) + (showsAd() ? 1 : 0);
}

bool ChannelListModel::showsAd() const noexcept {
  return adPosition_ >= 0 && static_cast<std::size_t>(adPosition_) < channels_.size();
}

const Channel* ChannelListModel::channelAt(int row) const {
  if (row < 0 || row >= rowCount()) return nullptr;
  if (showsAd()) {
    if (row == adPosition_) return nullptr;
    if (row > adPosition_) --row;
  }
  return &channels_[static_cast<std::size_t>(row)];
}

bool ChannelListModel::isFavorite(const Channel& c) const {
  return std::find(favorites_.begin(), favorites_.end(), c.id) != favorites_.end();
}

const NowNext* ChannelListModel::guideOf(const Channel& c) const {
  if (!c.tvgId || c.tvgId->empty()) return nullptr;
  const auto it = guide_.find(*c.tvgId);
  return it == guide_.end() ? nullptr : &it->second;
}

QVariant ChannelListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const Channel* c = channelAt(index.row());
  if (role == IsAdRole) return c == nullptr;
  if (!c)
    return role == NumberRole || role == NameRole || role == LogoRole || role == ProgramRole ||
                   role == ChannelIdRole
               ? QVariant(QString())
               : (role == ProgressRole ? QVariant(-1.0) : QVariant(false));
  const NowNext* guide = guideOf(*c);
  const EpgProgram* now = guide && guide->now ? &*guide->now : nullptr;
  switch (role) {
    case ChannelIdRole:
      return QString::fromStdString(c->id);
    case NumberRole:
      return c->channelNumber ? QString::number(*c->channelNumber) : QString();
    case Qt::DisplayRole:
    case NameRole:
      return QString::fromStdString(c->name);
    case LogoRole:
      return QString::fromStdString(c->logoUrl.value_or(std::string()));
    case PinnedRole:
      return c->pinned;
    case CatchupRole:
      return c->catchupDays > 0 || c->timeshiftHours > 0;
    case FavoriteRole:
      return isFavorite(*c);
    case ProgramRole:
      return now ? QString::fromStdString(now->title) : QString();
    case ProgressRole: {
      if (!now) return -1.0;
      const auto at =
          std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
      return now->progressAt(at);
    }
    default:
      return {};
  }
}

QHash<int, QByteArray> ChannelListModel::roleNames() const {
  return {{IsAdRole, "isAd"},        {ChannelIdRole, "channelId"}, {NumberRole, "number"},
          {NameRole, "name"},        {LogoRole, "logo"},           {PinnedRole, "pinned"},
          {CatchupRole, "catchup"},  {FavoriteRole, "favorite"},   {ProgramRole, "program"},
          {ProgressRole, "progress"}};
}

void ChannelListModel::setChannels(std::vector<Channel> channels) {
  beginResetModel();
  channels_ = std::move(channels);
  endResetModel();
}

void ChannelListModel::refreshAll(const QList<int>& roles) {
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), roles);
}

void ChannelListModel::setGuide(std::map<std::string, NowNext> guide) {
  guide_ = std::move(guide);
  refreshAll({ProgramRole, ProgressRole});
}

void ChannelListModel::setFavorites(std::vector<std::string> ids) {
  if (ids == favorites_) return;
  favorites_ = std::move(ids);
  refreshAll({FavoriteRole});
}

void ChannelListModel::setAdPosition(int position) {
  if (position == adPosition_) return;
  beginResetModel();
  adPosition_ = position;
  endResetModel();
}

}  // namespace kelv
