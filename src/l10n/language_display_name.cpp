/*
 * Maps each AppLanguage to the label a language picker shows. Only `system` goes through the
 * catalogue, so its label follows the active interface language. Every named language returns its
 * own name as a fixed literal, so a user can find their language whatever catalogue is loaded.
 */
#include "l10n/language_display_name.h"

namespace kelv {

QString languageDisplayName(const AppLocalizations& localizations, AppLanguage language) {
  switch (language) {
    case AppLanguage::system:
      return localizations.languageSystem();
    case AppLanguage::english:
      return QStringLiteral("English");
    case AppLanguage::turkish:
      return QStringLiteral("Türkçe");
    case AppLanguage::spanish:
      return QStringLiteral("Español");
    case AppLanguage::french:
      return QStringLiteral("Français");
    case AppLanguage::german:
      return QStringLiteral("Deutsch");
    case AppLanguage::italian:
      return QStringLiteral("Italiano");
    case AppLanguage::portuguese:
      return QStringLiteral("Português");
    case AppLanguage::arabic:
      return QStringLiteral("العربية");
    case AppLanguage::russian:
      return QStringLiteral("Русский");
    case AppLanguage::chinese:
      return QStringLiteral("简体中文");
    case AppLanguage::japanese:
      return QStringLiteral("日本語");
    case AppLanguage::korean:
      return QStringLiteral("한국어");
  }
  // Reached only when `language` holds a value no case names; it gets the system label rather than
  // an empty string.
  return localizations.languageSystem();
}

}  // namespace kelv
