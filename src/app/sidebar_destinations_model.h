#pragma once

#include <QAbstractListModel>
#include <QString>

#include <vector>

namespace kelv {

// The eight sidebar destinations in their fixed order, with the one that the
// current location selects.
class SidebarDestinationsModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { PathRole = Qt::UserRole + 1, IconRole, LabelRole, SelectedRole };

  explicit SidebarDestinationsModel(QObject* parent = nullptr);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  void setLocation(const QString& location);

 private:
  struct Destination {
    QString path;
    QString icon;
    QString selectedIcon;
  };
  [[nodiscard]] static const std::vector<Destination>& destinations();
  [[nodiscard]] static QString labelOf(const QString& path);
  void relabel();

  QString location_;
};

}  // namespace kelv
