#pragma once

#include "l10n/app_localizations.h"

#include <QString>

#include <array>

namespace kelv {

// The documents shipped as markdown assets, each under its own file stem.
enum class LegalDocument { privacy, dataProtection, terms, faq };

inline constexpr std::array<LegalDocument, 4> kLegalDocuments{
    LegalDocument::privacy, LegalDocument::dataProtection, LegalDocument::terms, LegalDocument::faq};

// The asset file stem: "privacy", "kvkk", "terms", "faq".
[[nodiscard]] QString legalDocumentStem(LegalDocument document);
[[nodiscard]] QString legalDocumentTitle(LegalDocument document, const AppLocalizations& localizations);

}  // namespace kelv
