#pragma once

#include "features/legal/domain/legal_markdown.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

namespace kelv {

// The FAQ entries of one markdown text with each row's expanded state, which
// lives only as long as the model.
class FaqModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY markdownChanged)

 public:
  enum Role { QuestionRole = Qt::UserRole + 1, AnswerRole, ExpandedRole };

  explicit FaqModel(QObject* parent = nullptr);

  [[nodiscard]] const QString& markdown() const noexcept { return markdown_; }
  void setMarkdown(const QString& markdown);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  Q_INVOKABLE void toggle(int row);

 signals:
  void markdownChanged();

 private:
  QString markdown_;
  QList<FaqEntry> entries_;
  QList<bool> expanded_;
};

}  // namespace kelv
