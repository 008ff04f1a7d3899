#pragma once

#include "domain/entities/channel.h"
#include "domain/entities/parental_control_settings.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

#include <set>
#include <string>
#include <vector>

namespace kelv {

// The locked-categories editor: the live, movie and series categories, in
// that order, each with a tick of its own (a category is its kind, playlist
// and id). A stored bare id ticks every listed live category of that id; ids
// of no listed category stay stored untouched.
class LockedCategoriesModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by ParentalSettingsViewModel")

 public:
  enum Role { NameRole = Qt::UserRole + 1, LockedRole, KindRole, FirstOfKindRole };

  struct Group {
    CategoryKind kind;
    std::vector<ContentCategory> categories;
  };

  using QAbstractListModel::QAbstractListModel;

  void reset(const std::vector<Group>& groups, const ParentalControlSettings& stored);
  [[nodiscard]] const std::set<LockedCategory>& locked() const noexcept { return locked_; }
  // The stored bare ids that match no listed category.
  [[nodiscard]] const std::set<std::string>& unlistedBareIds() const noexcept { return bareIds_; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  Q_INVOKABLE void toggle(int row);

 private:
  std::vector<LockedCategory> rows_;
  std::vector<std::string> names_;
  std::set<LockedCategory> locked_;
  std::set<std::string> bareIds_;
};

}  // namespace kelv
