#pragma once

#include "domain/entities/profile.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

#include <vector>

namespace kelv {

// The profiles the gate shows as tiles, in list order.
class ProfileListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the profile gate")

 public:
  enum Role { ProfileIdRole = Qt::UserRole + 1, NameRole, AvatarIndexRole, HasPinRole, IsKidsRole };

  explicit ProfileListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // Moves the rows to `profiles` with row removals, insertions and changes,
  // so tiles that stay keep their delegates (and the focus).
  void setProfiles(std::vector<Profile> profiles);
  [[nodiscard]] const std::vector<Profile>& profiles() const noexcept { return profiles_; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

 private:
  std::vector<Profile> profiles_;
};

}  // namespace kelv
