#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace kelv {

// One row of the diagnostics page: a label, a detail line and the kind that
// picks its icon (a health name for playlists, "warning"/"error" for log rows).
struct DiagnosticsRow {
  QString label;
  QString detail;
  QString kind;
};

class DiagnosticsRowsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by DiagnosticsViewModel")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role { LabelRole = Qt::UserRole + 1, DetailRole, KindRole };

  using QAbstractListModel::QAbstractListModel;

  void reset(QList<DiagnosticsRow> rows);
  [[nodiscard]] const QList<DiagnosticsRow>& rows() const noexcept { return rows_; }

  [[nodiscard]] int count() const noexcept { return int(rows_.size()); }
  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;


 signals:
  void countChanged();

 private:
  QList<DiagnosticsRow> rows_;
};

}  // namespace kelv
