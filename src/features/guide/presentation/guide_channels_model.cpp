/*
 * Holds the guide's channel rows as a flat list model. setChannels caps the list at kMaxChannels,
 * then either refreshes the rows in place or resets the model. data maps each row's Channel to the
 * id, name, logo and localized play-label roles that QML reads through roleNames.
 */
#include "features/guide/presentation/guide_channels_model.h"

#include "features/guide/domain/guide_geometry.h"
#include "l10n/l10n.h"

#include <algorithm>

namespace kelv {

int GuideChannelsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(channels_.size());
}

QVariant GuideChannelsModel::data(const QModelIndex& index, int role) const {
  const Channel* c = channelAt(index.row());
  if (!c || index.parent().isValid()) return {};
  switch (role) {
    case ChannelIdRole:
      return QString::fromStdString(c->id);
    case NameRole:
      return QString::fromStdString(c->name);
    case LogoRole:
      return QString::fromStdString(c->logoUrl.value_or(std::string()));
    case LabelRole:
      return L10n::current().playChannel(QString::fromStdString(c->name));
    default:
      return {};
  }
}

QHash<int, QByteArray> GuideChannelsModel::roleNames() const {
  return {{ChannelIdRole, "channelId"}, {NameRole, "name"}, {LogoRole, "logo"}, {LabelRole, "label"}};
}

void GuideChannelsModel::setChannels(std::vector<Channel> channels) {
  // A longer list is cut first, e.g. 75 channels become the first 60, so the comparison below
  // checks what will actually be stored.
  if (channels.size() > static_cast<std::size_t>(guide::kMaxChannels)) channels.resize(guide::kMaxChannels);
  // Rows count as the same only when both lists have equal length and each pair shares id and
  // tvgId; other fields may differ and are refreshed through dataChanged rather than a reset.
  const bool sameRows =
      std::equal(channels.begin(), channels.end(), channels_.begin(), channels_.end(),
                 [](const Channel& a, const Channel& b) { return a.id == b.id && a.tvgId == b.tvgId; });
  if (sameRows) {
    channels_ = std::move(channels);
    // An empty list sends no dataChanged, since index(0) to index(-1) is no range.
    if (!channels_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
    return;
  }
  beginResetModel();
  channels_ = std::move(channels);
  endResetModel();
}

const Channel* GuideChannelsModel::channelAt(int row) const {
  if (row < 0 || row >= rowCount()) return nullptr;
  return &channels_[static_cast<std::size_t>(row)];
}

}  // namespace kelv
