/*
 * Turns locale names into the app's language catalogues. canonicalLanguageCode reduces a locale
 * name to a lower-case language subtag, with deprecated codes mapped to their replacements. The
 * lookups compare that subtag with the factory table, and each successful lookup builds a new
 * catalogue of the matching type. resolveSystemLocale checks supportedLocales instead, which names
 * the same twelve codes in a different order, to pick the interface language from the system's
 * preferences.
 */
#include "l10n/locale_resolution.h"

#include <QRegularExpression>

#include <stdexcept>

namespace kelv {
namespace {

// IANA language subtags that are deprecated in favour of another.
struct Replacement {
  const char16_t* deprecated;
  const char16_t* preferred;
};
// Only the subtag is replaced: "iw-IL" becomes "he". No catalogue exists for he, id, yi, jv or ro,
// so such locales still count as unsupported.
constexpr Replacement kDeprecatedLanguages[] = {
    {u"iw", u"he"}, {u"in", u"id"}, {u"ji", u"yi"}, {u"jw", u"jv"}, {u"mo", u"ro"},
};

// One instantiation per catalogue type gives each factory entry a plain function pointer, so the
// table can stay constexpr.
template <typename Catalogue>
std::unique_ptr<AppLocalizations> make() {
  return std::make_unique<Catalogue>();
}

struct Factory {
  const char16_t* code;
  std::unique_ptr<AppLocalizations> (*create)();
};
// Lookup order of the catalogues.
constexpr Factory kFactories[] = {
    {u"ar", make<AppLocalizationsAr>}, {u"de", make<AppLocalizationsDe>}, {u"en", make<AppLocalizationsEn>},
    {u"es", make<AppLocalizationsEs>}, {u"fr", make<AppLocalizationsFr>}, {u"it", make<AppLocalizationsIt>},
    {u"ja", make<AppLocalizationsJa>}, {u"ko", make<AppLocalizationsKo>}, {u"pt", make<AppLocalizationsPt>},
    {u"ru", make<AppLocalizationsRu>}, {u"tr", make<AppLocalizationsTr>}, {u"zh", make<AppLocalizationsZh>},
};

// Linear scan over twelve entries; nullptr means the language has no catalogue.
const Factory* factoryFor(const QString& language) {
  for (const auto& factory : kFactories) {
    if (language == QStringView(factory.code)) {
      return &factory;
    }
  }
  return nullptr;
}

}  // namespace

// The order here matters only to callers that list languages. Resolution walks the caller's
// preference list, not this one.
const QStringList& supportedLocales() {
  static const QStringList locales{QStringLiteral("en"), QStringLiteral("tr"), QStringLiteral("es"),
                                   QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("it"),
                                   QStringLiteral("pt"), QStringLiteral("ar"), QStringLiteral("ru"),
                                   QStringLiteral("zh"), QStringLiteral("ja"), QStringLiteral("ko")};
  return locales;
}

QString canonicalLanguageCode(const QString& locale) {
  static const QRegularExpression separator(QStringLiteral("[-_.@]"));
  // Keeps the text before the first '-', '_', '.' or '@'. For example, "zh_Hant_TW" gives "zh", "
  // PT_br.UTF-8" gives "pt", and "" stays "".
  QString language = locale.section(separator, 0, 0).trimmed().toLower();
  for (const auto& replacement : kDeprecatedLanguages) {
    if (language == QStringView(replacement.deprecated)) {
      return QString::fromUtf16(replacement.preferred);
    }
  }
  return language;
}

bool isSupportedLocale(const QString& locale) { return factoryFor(canonicalLanguageCode(locale)) != nullptr; }

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString& locale) {
  if (const Factory* factory = factoryFor(canonicalLanguageCode(locale))) {
    return factory->create();
  }
  // The message embeds the caller's original locale text, not the canonical code that failed to
  // match.
  throw std::invalid_argument(
      QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". "
                     "This is likely an issue with the localizations generation tool. Please "
                     "report it with a reproducible sample and the localization generator "
                     "configuration that was used.")
          .arg(locale)
          .toStdString());
}

// The caller's order decides. ["iw-IL", "pt_BR.UTF-8", "en"] skips "he" and returns "pt". An empty
// list, or one with no supported language, gives "en".
QString resolveSystemLocale(const QStringList& preferred) {
  for (const QString& locale : preferred) {
    QString language = canonicalLanguageCode(locale);
    if (supportedLocales().contains(language)) {
      return language;
    }
  }
  return QStringLiteral("en");
}

}  // namespace kelv
