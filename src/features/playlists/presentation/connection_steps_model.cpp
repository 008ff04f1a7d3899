/*
 * Exposes a finished connection test's steps to QML as a flat list with four roles. Texts are
 * computed in each data() call from the current language, so on a switch the model only reports
 * the description and status roles of every row as changed. setSteps replaces the whole list as a
 * removal followed by an insertion.
 */
#include "features/playlists/presentation/connection_steps_model.h"

#include "features/playlists/presentation/connection_step_text.h"
#include "l10n/l10n.h"

namespace kelv {

ConnectionStepsModel::ConnectionStepsModel(QObject* parent) : QAbstractListModel(parent) {
  connect(&L10n::instance(), &L10n::languageChanged, this, [this] {
    // With no rows, index(rowCount() - 1) would be row -1.
    if (!steps_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {DescriptionRole, StatusRole});
  });
}

void ConnectionStepsModel::setSteps(std::vector<ConnectionTestStep> steps) {
  if (!steps_.empty()) {
    beginRemoveRows({}, 0, rowCount() - 1);
    steps_.clear();
    endRemoveRows();
  }
  // An empty report leaves the model empty after the removal.
  if (steps.empty()) return;
  beginInsertRows({}, 0, static_cast<int>(steps.size()) - 1);
  steps_ = std::move(steps);
  endInsertRows();
}

int ConnectionStepsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(steps_.size());
}

QVariant ConnectionStepsModel::data(const QModelIndex& index, int role) const {
  // Invalid, out-of-range and child indexes are rejected before the vector is read.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const ConnectionTestStep& step = steps_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case OkRole:
      return step.ok;
    case StageRole:
      return connectionTestStageLabel(step.stage);
    case Qt::DisplayRole:
    // The display role shows the same line as the description role.
    case DescriptionRole:
      return describeConnectionStep(L10n::current(), step.detail, L10n::instance().isRightToLeft());
    case StatusRole:
      return step.ok ? L10n::current().ctSuccess() : L10n::current().ctFailed();
    default:
      return {};
  }
}

QHash<int, QByteArray> ConnectionStepsModel::roleNames() const {
  return {{OkRole, "ok"}, {StageRole, "stage"}, {DescriptionRole, "description"}, {StatusRole, "status"}};
}

}  // namespace kelv
