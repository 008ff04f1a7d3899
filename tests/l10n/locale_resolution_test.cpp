/*
 * Checks how language codes become one of the supported catalogues. A system preference list
 * resolves to its first supported entry, or to English. Deprecated codes map to their current
 * ones, and the supported list keeps a fixed order. Looking up an unsupported code throws, and
 * each AppLanguage round-trips through its name and code.
 */
#include "l10n/locale_resolution.h"
#include "domain/entities/app_language.h"
#include "l10n/language_display_name.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kelv {
namespace {

struct ResolveCase {
  QStringList preferred;
  const char* expected;
};

TEST(LocaleResolutionTest, SystemPreferencesResolveToTheFirstSupportedLanguage) {
  // Region, script, separator and case are ignored, and empty or unsupported entries are passed
  // over. For example, nl-NL has no catalogue, so de-DE wins; iw-IL becomes he, which has none
  // either, so the result is English.
  const ResolveCase cases[] = {
      {{QStringLiteral("fr-CA"), QStringLiteral("en-US")}, "fr"},
      {{QStringLiteral("nl-NL"), QStringLiteral("de-DE")}, "de"},
      {{QStringLiteral("zh-Hant-TW")}, "zh"},
      {{QStringLiteral("pt-BR")}, "pt"},
      {{QStringLiteral("pt_PT")}, "pt"},
      {{QStringLiteral("iw-IL")}, "en"},
      {{}, "en"},
      {{QStringLiteral("EN")}, "en"},
      {{QStringLiteral(""), QStringLiteral("ko-KR")}, "ko"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolveSystemLocale(c.preferred), QString::fromLatin1(c.expected))
        << c.preferred.join(u',').toStdString();
  }
}

TEST(LocaleResolutionTest, DeprecatedCodesTakeTheirPreferredValue) {
  EXPECT_EQ(canonicalLanguageCode(QStringLiteral("iw-IL")), QStringLiteral("he"));
  EXPECT_EQ(canonicalLanguageCode(QStringLiteral("in")), QStringLiteral("id"));
  EXPECT_EQ(canonicalLanguageCode(QStringLiteral("ji")), QStringLiteral("yi"));
  // Script, region and an encoding suffix after the dot are all dropped.
  EXPECT_EQ(canonicalLanguageCode(QStringLiteral("zh_Hans_CN.UTF-8")), QStringLiteral("zh"));
}

TEST(LocaleResolutionTest, SupportedLocalesKeepTheirPriorityOrder) {
  // Exactly twelve codes, in this order.
  EXPECT_EQ(supportedLocales().join(u' '), QStringLiteral("en tr es fr de it pt ar ru zh ja ko"));
  EXPECT_TRUE(isSupportedLocale(QStringLiteral("ar-EG")));
  EXPECT_FALSE(isSupportedLocale(QStringLiteral("nl")));
}

TEST(LocaleResolutionTest, LookupOfAnUnsupportedLanguageFailsWithTheGeneratorHint) {
  try {
    (void)lookupAppLocalizations(QStringLiteral("nl"));
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& e) {
    // Only the start of the message is checked, up to and including the hint.
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"nl\". This is "
                       "likely an issue with the localizations generation tool. ")))
        << e.what();
  }
  // A supported language with a region loads the catalogue of the bare language.
  EXPECT_EQ(lookupAppLocalizations(QStringLiteral("pt-BR"))->localeName(), QStringLiteral("pt"));
}

TEST(LanguageDisplayNameTest, SystemIsTranslatedAndLanguagesNameThemselves) {
  const auto de = lookupAppLocalizations(QStringLiteral("de"));
  const auto en = lookupAppLocalizations(QStringLiteral("en"));
  // Only the system entry is translated; a named language shows its own name whichever catalogue
  // asks.
  EXPECT_EQ(languageDisplayName(*de, AppLanguage::system), QStringLiteral("Systemsprache"));
  EXPECT_EQ(languageDisplayName(*en, AppLanguage::system), QStringLiteral("System default"));
  EXPECT_EQ(languageDisplayName(*de, AppLanguage::japanese), QStringLiteral("日本語"));
  EXPECT_EQ(languageDisplayName(*en, AppLanguage::japanese), QStringLiteral("日本語"));
  EXPECT_EQ(languageDisplayName(*en, AppLanguage::arabic), QStringLiteral("العربية"));
}

TEST(AppLanguageTest, NamesAndCodesRoundTrip) {
  for (const AppLanguage language : kAppLanguages) {
    EXPECT_EQ(parseAppLanguage(appLanguageName(language)), language);
    const auto code = appLanguageCode(language);
    // Every language except system has a code, and each code must be one of the supported locales.
    EXPECT_EQ(code.has_value(), language != AppLanguage::system);
    if (code) {
      EXPECT_TRUE(supportedLocales().contains(QString::fromLatin1(code->data(), code->size())));
    }
  }
  EXPECT_EQ(parseAppLanguage("korean"), AppLanguage::korean);
  // Names parse case-sensitively, so the capitalised form is refused.
  EXPECT_FALSE(parseAppLanguage("Korean").has_value());
  EXPECT_EQ(appLanguageCode(AppLanguage::chinese), "zh");
}

}  // namespace
}  // namespace kelv
