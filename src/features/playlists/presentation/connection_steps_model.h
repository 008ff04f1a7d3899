#pragma once

#include "data/services/connection_test_report.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

#include <vector>

namespace kelv {

// The rows of a finished connection test: success mark, stage label and the
// step's line, in the current language.
class ConnectionStepsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("owned by ConnectionTestViewModel")

 public:
  enum Role { OkRole = Qt::UserRole + 1, StageRole, DescriptionRole, StatusRole };

  explicit ConnectionStepsModel(QObject* parent = nullptr);

  void setSteps(std::vector<ConnectionTestStep> steps);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

 private:
  std::vector<ConnectionTestStep> steps_;
};

}  // namespace kelv
