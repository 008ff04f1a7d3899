/*
 * Serves the series page's episode rows to QML, exposing each EpisodeRow field under its role
 * name. setRows keeps the rows in place when the episode ids are unchanged and resets the model
 * otherwise.
 */
#include "features/library/presentation/episode_list_model.h"

namespace kelv {

EpisodeListModel::EpisodeListModel(QObject* parent) : QAbstractListModel(parent) {}

// The same episodes with new progress change in place; another season resets.
void EpisodeListModel::setRows(std::vector<EpisodeRow> rows) {
  // Ids must match in order. For example, new progress on the third episode emits dataChanged for
  // row 2 only, instead of resetting the view.
  const bool sameIds = rows.size() == rows_.size() &&
                       std::equal(rows.begin(), rows.end(), rows_.begin(),
                                  [](const EpisodeRow& a, const EpisodeRow& b) { return a.id == b.id; });
  if (sameIds) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Rows that compare equal emit nothing.
      if (rows[i] == rows_[i]) continue;
      rows_[i] = std::move(rows[i]);
      emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
    }
    return;
  }
  const int before = rowCount();
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
  // countChanged fires only when the size differs, so another season with as many episodes resets
  // without it.
  if (rowCount() != before) emit countChanged();
}

int EpisodeListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: any valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant EpisodeListModel::data(const QModelIndex& index, int role) const {
  // Invalid or out-of-range indexes yield an empty QVariant.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const EpisodeRow& r = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case IdRole:
      return r.id;
    case HeadingRole:
      return r.heading;
    case LabelRole:
      return r.label;
    case DurationRole:
      return r.duration;
    case PlotRole:
      return r.plot;
    case ThumbnailRole:
      return r.thumbnail;
    case ProgressRole:
      return r.progress;
    case FinishedRole:
      return r.finished;
    default:
      return {};
  }
}

QHash<int, QByteArray> EpisodeListModel::roleNames() const {
  return {{IdRole, "episodeId"},      {HeadingRole, "heading"},  {LabelRole, "label"},
          {DurationRole, "duration"}, {PlotRole, "plot"},        {ThumbnailRole, "thumbnail"},
          {ProgressRole, "progress"}, {FinishedRole, "finished"}};
}

}  // namespace kelv
