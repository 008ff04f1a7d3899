#pragma once

#include "domain/entities/channel.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

#include <set>
#include <string>
#include <vector>

namespace kelv {

// The locked-categories editor: the live categories with a tick for each id
// in the working set. Rows sharing an id (from two playlists) tick together,
// and ids of no listed category stay in the set untouched.
class LockedCategoriesModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by ParentalSettingsViewModel")

 public:
  enum Role { NameRole = Qt::UserRole + 1, LockedRole };

  using QAbstractListModel::QAbstractListModel;

  void reset(std::vector<ContentCategory> categories, std::set<std::string> locked);
  [[nodiscard]] const std::set<std::string>& lockedIds() const noexcept { return locked_; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  Q_INVOKABLE void toggle(int row);

 private:
  std::vector<ContentCategory> rows_;
  std::set<std::string> locked_;
};

}  // namespace kelv
