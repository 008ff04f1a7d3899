/*
 * Maps each legal document to its asset file stem and its localized title.
 */
#include "features/legal/domain/legal_document.h"

namespace kelv {

QString legalDocumentStem(LegalDocument document) {
  switch (document) {
    case LegalDocument::privacy:
      return QStringLiteral("privacy");
    case LegalDocument::dataProtection:
      // The data-protection notice's file stem differs from its enum name.
      return QStringLiteral("kvkk");
    case LegalDocument::terms:
      return QStringLiteral("terms");
    case LegalDocument::faq:
      return QStringLiteral("faq");
  }
  // Reached only for a value outside the enum, which falls back to the terms.
  return QStringLiteral("terms");
}

QString legalDocumentTitle(LegalDocument document, const AppLocalizations& localizations) {
  switch (document) {
    case LegalDocument::privacy:
      return localizations.privacyPolicy();
    case LegalDocument::dataProtection:
      return localizations.dataProtectionNotice();
    case LegalDocument::terms:
      return localizations.termsOfUse();
    case LegalDocument::faq:
      return localizations.faqTitle();
  }
  return localizations.termsOfUse();
}

}  // namespace kelv
