/*
 * Loads the markdown of one legal document in the current language and exposes it to QML. Each
 * reload clears any loaded text, raises a generation counter and starts a detached coroutine. The
 * coroutine writes its result only if its generation is still the latest and the object still
 * exists. A slow answer for an earlier document or language therefore never overwrites a newer
 * one.
 */
#include "features/legal/presentation/legal_document_view_model.h"

#include "core/async/detach.h"
#include "core/state/app_container.h"
#include "features/legal/data/legal_repository.h"
#include "features/legal/legal_log.h"
#include "l10n/l10n.h"

namespace kelv {

LegalDocumentViewModel::LegalDocumentViewModel(QObject* parent)
    : LegalDocumentViewModel(state::appContainer(), parent) {}

LegalDocumentViewModel::LegalDocumentViewModel(state::Container& container, QObject* parent)
    : QObject(parent), container_(&container) {
  // A language change also changes the title, so documentChanged fires before the new text is
  // loaded.
  connect(&L10n::instance(), &L10n::languageChanged, this, [this] {
    emit documentChanged();
    reload();
  });
  reload();
}

void LegalDocumentViewModel::setDocument(int document) {
  // Numbers from QML outside the LegalDocument range are ignored, so document_ always holds a
  // valid value.
  if (document < 0 || document >= static_cast<int>(kLegalDocuments.size())) return;
  if (document == this->document()) return;
  document_ = static_cast<LegalDocument>(document);
  emit documentChanged();
  reload();
}

QString LegalDocumentViewModel::title() const { return legalDocumentTitle(document_, L10n::current()); }

void LegalDocumentViewModel::reload() {
  // Only a loaded state is cleared and announced, so repeated reloads while still loading emit
  // nothing extra.
  if (loaded_) {
    loaded_ = false;
    markdown_.clear();
    emit markdownChanged();
  }
  // A failed load keeps the spinner; detach logs why.
  detach(run(this, container_, document_, ++generation_), lcLegal());
}

QCoro::Task<void> LegalDocumentViewModel::run(QPointer<LegalDocumentViewModel> self,
                                              state::Container* container, LegalDocument document,
                                              int generation) {
  const auto repository = container->read(legalRepositoryProvider);
  auto loading = repository->load(document, QLocale(L10n::instance().localeName()));
  // The object may be destroyed during this await; self is a QPointer, so the check after the
  // await sees null instead of a dangling pointer.
  const QString text = co_await std::move(loading);
  // A later load (another document or language) supersedes this one.
  if (!self || self->generation_ != generation) co_return;
  self->markdown_ = text;
  self->loaded_ = true;
  emit self->markdownChanged();
}

}  // namespace kelv
