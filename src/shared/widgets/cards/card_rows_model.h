#pragma once

#include "shared/widgets/cards/card_list_model.h"

#include <QAbstractListModel>
#include <QPointer>

#include <vector>

namespace kelv {

// One titled row of a page: its cards and how they are drawn.
struct CardRow {
  QString name{};  // names the row for taps, focus and tests
  QString title{};
  bool wide = true;  // wide cards, else posters
  double rowHeight = 210;
  double cardWidth = 240;
  bool seeAll = false;
  QPointer<CardListModel> cards{};
  QString groupId{};      // set for a custom group's section
  QString adPlacement{};  // set for the page's inline ad, which has no cards
  QString notice{};       // said in place of cards, or beside them, of a part that could not be read

  bool operator==(const CardRow&) const = default;
};

// Puts the inline ad for `placement` after the first `offset` rows (after
// all of them in a shorter list).
void placeInlineAd(std::vector<CardRow>& rows, int offset, const QString& placement);

// Leaves out the rows without cards; the inline ad and notices stay.
void dropEmptyRows(std::vector<CardRow>& rows);

// The rows of a page, in order; pages list only rows that have cards (a
// custom group's section is listed even when empty).
class CardRowsModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role {
    NameRole = Qt::UserRole + 1,
    TitleRole,
    WideRole,
    RowHeightRole,
    CardWidthRole,
    SeeAllRole,
    CardsRole,
    GroupIdRole,
    AdPlacementRole,
    NoticeRole,
  };

  using QAbstractListModel::QAbstractListModel;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  // Rows are matched by name: kept rows change in place, so their delegates,
  // the focus in them and an open menu survive rows coming and going around
  // them. A list with nothing to be in yet (at most the ad) starts afresh,
  // its first row current.
  void setRows(std::vector<CardRow> rows);
  [[nodiscard]] const std::vector<CardRow>& rows() const noexcept { return rows_; }

 private:
  std::vector<CardRow> rows_;
};

}  // namespace kelv
