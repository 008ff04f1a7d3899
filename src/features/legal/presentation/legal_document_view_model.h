#pragma once

#include "features/legal/domain/legal_document.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>

namespace kelv {

namespace state {
class Container;
}

// One legal page: its title and the filled markdown of its document in the
// interface language; loads again whenever the document or language changes.
class LegalDocumentViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int document READ document WRITE setDocument NOTIFY documentChanged)
  Q_PROPERTY(QString title READ title NOTIFY documentChanged)
  Q_PROPERTY(QString stem READ stem NOTIFY documentChanged)
  Q_PROPERTY(QString markdown READ markdown NOTIFY markdownChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY markdownChanged)

 public:
  // Works in the process container (state::appContainer()).
  explicit LegalDocumentViewModel(QObject* parent = nullptr);
  LegalDocumentViewModel(state::Container& container, QObject* parent);

  [[nodiscard]] int document() const noexcept { return static_cast<int>(document_); }
  void setDocument(int document);
  [[nodiscard]] QString title() const;
  [[nodiscard]] QString stem() const { return legalDocumentStem(document_); }
  [[nodiscard]] const QString& markdown() const noexcept { return markdown_; }
  [[nodiscard]] bool loaded() const noexcept { return loaded_; }

 signals:
  void documentChanged();
  void markdownChanged();

 private:
  void reload();
  static QCoro::Task<void> run(QPointer<LegalDocumentViewModel> self, state::Container* container,
                               LegalDocument document, int generation);

  state::Container* container_;
  LegalDocument document_ = LegalDocument::terms;
  QString markdown_;
  bool loaded_ = false;
  int generation_ = 0;
};

}  // namespace kelv
