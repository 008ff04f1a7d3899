#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QString>

#include <vector>

namespace kelv {

// One poster of a grid or row.
struct PosterRow {
  QString id;
  QString title;
  QString poster;
  QString subtitle;

  friend bool operator==(const PosterRow&, const PosterRow&) = default;
};

// The posters of a library grid, with one trailing cell while more can be
// loaded: a spinner while the next page loads, a retry when it failed.
// Appended pages are inserted; a new list (another sort or category) resets.
class PosterGridModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by view models")
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

 public:
  enum class Trailer { none, spinner, retry };
  enum Role { IdRole = Qt::UserRole + 1, TitleRole, PosterRole, SubtitleRole, CellRole };

  explicit PosterGridModel(QObject* parent = nullptr);

  void setRows(std::vector<PosterRow> rows, Trailer trailer = Trailer::none);
  [[nodiscard]] const std::vector<PosterRow>& rows() const noexcept { return rows_; }
  [[nodiscard]] Trailer trailer() const noexcept { return trailer_; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 private:
  std::vector<PosterRow> rows_;
  Trailer trailer_ = Trailer::none;
};

}  // namespace kelv
