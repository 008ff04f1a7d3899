#pragma once

#include <QAbstractListModel>
#include <QString>

#include <vector>

namespace kelv {

// What one wide or poster card shows.
struct Card {
  QString key{};  // names the tile for focus and tests
  QString title{};
  QString subtitle{};
  QString imageUrl{};
  QString badge{};
  double progress = -1;  // no bar at 0 or below
  QString fallbackIcon = QStringLiteral("movie");
  bool cover = true;  // fill the card, else fit inside it

  bool operator==(const Card&) const = default;
};

// A row of cards; the screen that owns it decides what a tap does.
class CardListModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

 public:
  enum Role {
    KeyRole = Qt::UserRole + 1,
    TitleRole,
    SubtitleRole,
    ImageUrlRole,
    BadgeRole,
    ProgressRole,
    FallbackIconRole,
    CoverRole,
  };

  using QAbstractListModel::QAbstractListModel;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  void setCards(std::vector<Card> cards);
  [[nodiscard]] const std::vector<Card>& cards() const noexcept { return cards_; }

 signals:
  void countChanged();

 private:
  std::vector<Card> cards_;
};

}  // namespace kelv
