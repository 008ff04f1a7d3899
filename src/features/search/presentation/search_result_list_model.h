/*
 * Declares one search row and the list model that holds rows for QML. Rows compare field by field,
 * which setRows uses to skip identical updates. The count property reads rowCount and is signalled
 * by countChanged.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QString>

#include <vector>

namespace kelv {

// One found item as its card or row shows it.
struct SearchResultRow {
  QString id;
  QString title;
  QString subtitle;
  QString imageUrl;

  // The defaulted equality is true only when id, title, subtitle and imageUrl all match.
  friend bool operator==(const SearchResultRow&, const SearchResultRow&) = default;
};

// The rows of one kind of result.
class SearchResultListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the search view model")
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

 public:
  // Roles start above Qt::UserRole so they cannot clash with Qt's own roles. roleNames exposes
  // them as itemId, title, subtitle and imageUrl.
  enum Role { ItemIdRole = Qt::UserRole + 1, TitleRole, SubtitleRole, ImageUrlRole };

  explicit SearchResultListModel(QObject* parent = nullptr);

  void setRows(std::vector<SearchResultRow> rows);
  [[nodiscard]] const std::vector<SearchResultRow>& rows() const noexcept { return rows_; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 private:
  // Replaced only as a whole, by setRows.
  std::vector<SearchResultRow> rows_;
};

}  // namespace kelv
