#pragma once

#include "domain/entities/app_language.h"
#include "l10n/app_localizations.h"

#include <QString>

namespace kelv {

// The name a language picker shows: the catalogue's languageSystem text for
// `system`, otherwise the language's own name, the same in every catalogue.
[[nodiscard]] QString languageDisplayName(const AppLocalizations& localizations, AppLanguage language);

}  // namespace kelv
