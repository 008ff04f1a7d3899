/*
 * Declares a QML list model whose rows are the parsed blocks of a markdown text, with the link
 * colour as a second property. Both setters notify QML. openLink is static, so a row can pass a
 * clicked link on without touching model state.
 */
#pragma once

#include "features/legal/domain/legal_markdown.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QColor>

namespace kelv {

// The blocks of one markdown text, for LegalMarkdownView: kind ("heading1",
// "heading2", "paragraph", "bullet") and the text as rich text with links.
class LegalBlocksModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY markdownChanged)
  Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY linkColorChanged)

 public:
  // Roles start above Qt::UserRole so they never clash with Qt's built-in roles; roleNames exposes
  // them to QML as "kind" and "text".
  enum Role { KindRole = Qt::UserRole + 1, TextRole };

  explicit LegalBlocksModel(QObject* parent = nullptr);

  [[nodiscard]] const QString& markdown() const noexcept { return markdown_; }
  void setMarkdown(const QString& markdown);
  [[nodiscard]] const QColor& linkColor() const noexcept { return linkColor_; }
  void setLinkColor(const QColor& color);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

  Q_INVOKABLE static void openLink(const QString& link);

 signals:
  void markdownChanged();
  void linkColorChanged();

 private:
  QString markdown_;
  QList<LegalBlock> blocks_;
  // The link colour used until QML sets one; changing it re-emits the text of all rows.
  QColor linkColor_{0x2F, 0x7F, 0xE6};
};

}  // namespace kelv
