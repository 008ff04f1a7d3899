/*
 * Turns one markdown text into list rows for QML. setMarkdown parses the text into blocks inside a
 * model reset, and data maps each block to a kind string and to its text as rich text. Links are
 * coloured when data is read, not when the text is parsed, so setLinkColor only re-announces the
 * text role. Links clicked in the view are passed to openLink.
 */
#include "features/legal/presentation/legal_blocks_model.h"

#include "features/legal/presentation/legal_text.h"

namespace kelv {

LegalBlocksModel::LegalBlocksModel(QObject* parent) : QAbstractListModel(parent) {}

void LegalBlocksModel::setMarkdown(const QString& markdown) {
  // Equal text returns early, so rebinding the same markdown from QML causes no reset and no
  // signal.
  if (markdown == markdown_) return;
  beginResetModel();
  markdown_ = markdown;
  blocks_ = parseLegalMarkdown(markdown_);
  endResetModel();
  emit markdownChanged();
}

void LegalBlocksModel::setLinkColor(const QColor& color) {
  if (color == linkColor_) return;
  linkColor_ = color;
  emit linkColorChanged();
  // Guarded because an empty list would make the range end at index(-1); a non-empty list
  // announces every row, since every paragraph and bullet may hold a link.
  if (!blocks_.isEmpty()) emit dataChanged(index(0), index(rowCount() - 1), {TextRole});
}

int LegalBlocksModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(blocks_.size());
}

QVariant LegalBlocksModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const LegalBlock& block = blocks_[index.row()];
  switch (role) {
    case KindRole:
      switch (block.kind) {
        case LegalBlock::Kind::heading:
          // Any level other than 1 reads as heading2; for example, level 3 gives "heading2".
          return block.level == 1 ? QStringLiteral("heading1") : QStringLiteral("heading2");
        case LegalBlock::Kind::paragraph:
          return QStringLiteral("paragraph");
        case LegalBlock::Kind::bullet:
          return QStringLiteral("bullet");
      }
      return {};
    case TextRole:
      // Headings show as written; paragraphs and bullets carry links.
      return block.kind == LegalBlock::Kind::heading ? block.text.toHtmlEscaped()
                                                     : linkifyLegalText(block.text, linkColor_);
    default:
      return {};
  }
}

QHash<int, QByteArray> LegalBlocksModel::roleNames() const {
  return {{KindRole, "kind"}, {TextRole, "text"}};
}

void LegalBlocksModel::openLink(const QString& link) { openLegalLink(link); }

}  // namespace kelv
