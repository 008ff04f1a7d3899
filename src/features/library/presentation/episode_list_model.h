#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QString>

#include <vector>

namespace kelv {

// One episode row of the series page.
struct EpisodeRow {
  QString id;
  QString heading;  // "S1 · E2 · Title"
  QString label;    // "S1 · E2" (with the title, the row's accessible name)
  QString duration;
  QString plot;
  QString thumbnail;
  double progress = 0;  // 0 hides the bar; 1 when finished
  bool finished = false;

  friend bool operator==(const EpisodeRow&, const EpisodeRow&) = default;
};

class EpisodeListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by view models")
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    HeadingRole,
    LabelRole,
    DurationRole,
    PlotRole,
    ThumbnailRole,
    ProgressRole,
    FinishedRole
  };

  explicit EpisodeListModel(QObject* parent = nullptr);

  void setRows(std::vector<EpisodeRow> rows);
  [[nodiscard]] const std::vector<EpisodeRow>& rows() const noexcept { return rows_; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 private:
  std::vector<EpisodeRow> rows_;
};

}  // namespace kelv
