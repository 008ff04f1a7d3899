/*
 * Serves a page's rows, each pointing to its cards' list model, to QML as a flat list model, and
 * updates them by row name. setRows resets the model when the old rows hold only ad rows, when new
 * names repeat, or when kept rows would change order. Otherwise it removes rows whose names are
 * gone, inserts new ones at their positions and replaces changed ones in place, so delegates of
 * kept rows survive.
 */
#include "shared/widgets/cards/card_rows_model.h"

#include <algorithm>

namespace kelv {

int CardRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant CardRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const CardRow& r = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case NameRole:
      return r.name;
    case TitleRole:
      return r.title;
    case WideRole:
      return r.wide;
    case RowHeightRole:
      return r.rowHeight;
    case CardWidthRole:
      return r.cardWidth;
    case SeeAllRole:
      return r.seeAll;
    case CardsRole:
      return QVariant::fromValue<QObject*>(r.cards.data());
    case GroupIdRole:
      return r.groupId;
    case AdPlacementRole:
      return r.adPlacement;
    case NoticeRole:
      return r.notice;
    default:
      return {};
  }
}

QHash<int, QByteArray> CardRowsModel::roleNames() const {
  return {{NameRole, "name"},           {TitleRole, "title"},         {WideRole, "wide"},
          {RowHeightRole, "rowHeight"}, {CardWidthRole, "cardWidth"}, {SeeAllRole, "seeAll"},
          {CardsRole, "cards"},         {GroupIdRole, "groupId"},     {AdPlacementRole, "adPlacement"},
          {NoticeRole, "notice"}};
}

void placeInlineAd(std::vector<CardRow>& rows, int offset, const QString& placement) {
  const auto at = static_cast<std::ptrdiff_t>(std::clamp<std::size_t>(std::max(0, offset), 0, rows.size()));
  rows.insert(rows.begin() + at, CardRow{.name = placement + QStringLiteral("Ad"), .adPlacement = placement});
}

void dropEmptyRows(std::vector<CardRow>& rows) {
  std::erase_if(rows, [](const CardRow& row) {
    // A row with a notice stays even without cards, as does the ad row.
    return row.adPlacement.isEmpty() && row.notice.isEmpty() && (!row.cards || row.cards->rowCount() == 0);
  });
}

namespace {

bool uniqueNames(const std::vector<CardRow>& rows) {
  std::vector<QString> names;
  names.reserve(rows.size());
  for (const CardRow& r : rows) names.push_back(r.name);
  std::ranges::sort(names);
  // Sorting puts equal names side by side, so any adjacent equal pair means a duplicate.
  return std::ranges::adjacent_find(names) == names.end();
}

bool hasName(const std::vector<CardRow>& rows, const QString& name) {
  return std::ranges::any_of(rows, [&](const CardRow& r) { return r.name == name; });
}

// The rows both lists share stand in the same order in each.
bool keptInOrder(const std::vector<CardRow>& before, const std::vector<CardRow>& after) {
  auto next = after.begin();
  for (const CardRow& r : before) {
    if (!hasName(after, r.name)) continue;
    // The search resumes from the last match, so names found out of order run it to the end:
    // before A,B and after B,A finds A at 1, then fails to find B from 1.
    next = std::find_if(next, after.end(), [&](const CardRow& a) { return a.name == r.name; });
    if (next == after.end()) return false;
  }
  return true;
}

// Nothing a viewer can have moved into yet: at most the inline ad.
bool nothingToBeIn(const std::vector<CardRow>& rows) {
  // An empty list also counts, so the first rows ever set always reset the model.
  return std::ranges::all_of(rows, [](const CardRow& r) { return !r.adPlacement.isEmpty(); });
}

}  // namespace

void CardRowsModel::setRows(std::vector<CardRow> rows) {
  if (nothingToBeIn(rows_) || !uniqueNames(rows) || !keptInOrder(rows_, rows)) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return;
  }
  // Removing from the end down keeps the indexes of rows still to be checked valid.
  for (int i = rowCount() - 1; i >= 0; --i) {
    if (hasName(rows, rows_[static_cast<std::size_t>(i)].name)) continue;
    beginRemoveRows({}, i, i);
    rows_.erase(rows_.begin() + i);
    endRemoveRows();
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int at = static_cast<int>(i);
    // After the removals the kept names stand in rows_ in the same order as in rows, so a name
    // that differs at i is taken as a new row inserted there; with rows_ A,C and rows A,B,C, B
    // goes in at 1.
    if (i >= rows_.size() || rows_[i].name != rows[i].name) {
      beginInsertRows({}, at, at);
      rows_.insert(rows_.begin() + at, std::move(rows[i]));
      endInsertRows();
    } else if (!(rows_[i] == rows[i])) {
      rows_[i] = std::move(rows[i]);
      emit dataChanged(index(at), index(at));
    }
  }
}

}  // namespace kelv
