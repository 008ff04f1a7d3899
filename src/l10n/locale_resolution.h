#pragma once

#include "l10n/app_localizations.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kelv {

// The app's languages in priority order: en, tr, es, fr, de, it, pt, ar, ru, zh, ja, ko.
[[nodiscard]] const QStringList& supportedLocales();

// The lower-case language subtag of a locale name ("pt-BR", "zh_Hant_TW", "EN"),
// with deprecated codes replaced by their preferred values ("iw" → "he").
[[nodiscard]] QString canonicalLanguageCode(const QString& locale);

// Whether the locale's language, whatever its region or script, has a catalogue.
[[nodiscard]] bool isSupportedLocale(const QString& locale);

// A new catalogue for the locale's language. Throws std::invalid_argument for a
// language without a catalogue.
[[nodiscard]] std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString& locale);

// The interface language for the system's preferred locales: the first whose
// language has a catalogue, else "en".
[[nodiscard]] QString resolveSystemLocale(const QStringList& preferred);

}  // namespace kelv
