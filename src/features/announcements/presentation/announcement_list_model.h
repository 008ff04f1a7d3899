#pragma once

#include "features/announcements/domain/announcements_state.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

#include <vector>

namespace kelv {

// The rows of the notifications list, in the state's order (newest first).
class AnnouncementListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("owned by AnnouncementsViewModel")

 public:
  enum Role { IdRole = Qt::UserRole + 1, TitleRole, BodyRole, ReadRole, GlyphRole, CreatedRole };

  explicit AnnouncementListModel(QObject* parent = nullptr);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  // A new list resets the rows; the same list with other read marks only
  // changes the rows whose mark changed.
  void setState(const AnnouncementsState& state);
  [[nodiscard]] const Announcement* at(int row) const;

 private:
  std::vector<Announcement> items_;
  std::vector<bool> read_;
};

}  // namespace kelv
