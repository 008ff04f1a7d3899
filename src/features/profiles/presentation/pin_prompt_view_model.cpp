/*
 * Checks a typed PIN against a stored hash by hashing the entry with hashPin and comparing the hex
 * strings. The error flag is set on the first miss and nothing here clears it. Title and error
 * texts are built from the current language each time they are read.
 */
#include "features/profiles/presentation/pin_prompt_view_model.h"

#include "features/profiles/domain/pin_hash.h"
#include "l10n/l10n.h"

namespace kelv {

PinPromptViewModel::PinPromptViewModel(QObject* parent) : PinPromptViewModel(QString(), parent) {}

PinPromptViewModel::PinPromptViewModel(QString pinHash, QObject* parent)
    : QObject(parent), pinHash_(std::move(pinHash)) {
  // Title and error are localised when read, so a language switch only has to announce both as
  // changed.
  connect(&L10n::instance(), &L10n::languageChanged, this, [this] {
    emit titleChanged();
    emit errorChanged();
  });
}

void PinPromptViewModel::setPinHash(const QString& hash) {
  if (hash == pinHash_) return;
  pinHash_ = hash;
  emit pinHashChanged();
}

void PinPromptViewModel::setTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  emit titleChanged();
}

QString PinPromptViewModel::displayTitle() const {
  return title_.isEmpty() ? L10n::current().enterPin() : title_;
}

QString PinPromptViewModel::errorText() const { return wrong_ ? L10n::current().incorrectPin() : QString(); }

bool PinPromptViewModel::check(const QString& entry) {
  // Without a stored hash nothing can match: an empty hash is "no PIN", never
  // the hash of some entry.
  const bool match = !pinHash_.isEmpty() && QString::fromStdString(hashPin(entry.toStdString())) == pinHash_;
  // A match leaves wrong_ as it was, so an error shown after an earlier miss stays visible.
  if (match) {
    emit unlocked();
    return true;
  }
  if (!wrong_) {
    wrong_ = true;
    emit errorChanged();
  }
  emit wrongPin();
  return false;
}

}  // namespace kelv
