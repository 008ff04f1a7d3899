/*
 * Lists FAQ entries parsed from markdown, with question, answer and expanded roles. Setting new
 * markdown resets the model and collapses every entry; toggle flips one entry's expanded flag.
 */
#include "features/legal/presentation/faq_model.h"

namespace kelv {

FaqModel::FaqModel(QObject* parent) : QAbstractListModel(parent) {}

void FaqModel::setMarkdown(const QString& markdown) {
  // Equal markdown returns early, so setting the same text again keeps the expansion state.
  if (markdown == markdown_) return;
  beginResetModel();
  markdown_ = markdown;
  entries_ = parseFaq(markdown_);
  expanded_ = QList<bool>(entries_.size(), false);
  endResetModel();
  emit markdownChanged();
}

int FaqModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant FaqModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  switch (role) {
    case QuestionRole:
      return entries_[index.row()].question;
    case AnswerRole:
      return entries_[index.row()].answer;
    case ExpandedRole:
      return expanded_[index.row()];
    default:
      return {};
  }
}

QHash<int, QByteArray> FaqModel::roleNames() const {
  return {{QuestionRole, "question"}, {AnswerRole, "answer"}, {ExpandedRole, "expanded"}};
}

void FaqModel::toggle(int row) {
  if (row < 0 || row >= expanded_.size()) return;
  expanded_[row] = !expanded_[row];
  const QModelIndex changed = index(row);
  // Only the expanded role is reported as changed for that row.
  emit dataChanged(changed, changed, {ExpandedRole});
}

}  // namespace kelv
