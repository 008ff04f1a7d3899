#pragma once

#include "domain/entities/channel.h"

#include <QAbstractListModel>

#include <vector>

namespace kelv {

// The guide's channel rows: the first 60 channels of the selected category.
class GuideChannelsModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { ChannelIdRole = Qt::UserRole + 1, NameRole, LogoRole, LabelRole };

  using QAbstractListModel::QAbstractListModel;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  // Keeps the rows whose channel stays, so shown rows keep their programmes.
  void setChannels(std::vector<Channel> channels);
  [[nodiscard]] const Channel* channelAt(int row) const;

 private:
  std::vector<Channel> channels_;
};

}  // namespace kelv
