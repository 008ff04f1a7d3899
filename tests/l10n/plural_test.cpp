/*
 * Checks plural handling. seasonsCount must pick each language's form for a given count, and
 * Arabic counted texts must keep ASCII digits. selectPluralForm must still choose a form for
 * negative and extreme counts, and fall back to other when a category slot is empty.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_resolution.h"
#include "l10n/plural_rules.h"

#include <gtest/gtest.h>

#include <climits>

namespace kelv {
namespace {

struct PluralCase {
  const char* language;
  int count;
  const char* expected;
};

TEST(PluralTest, SeasonsCountPicksTheFormOfEachLanguage) {
  // Russian goes by the last digits: 1 and 21 take one, 3 takes few, and 0, 12 and 111 take many.
  // Arabic splits further: 0, 1 and 2 have their own words, 3 and 103 take few, 11 takes many, and
  // 100 and 102 take other.
  const PluralCase cases[] = {
      {"en", 1, "1 season"},    {"en", 0, "0 seasons"},     {"en", 2, "2 seasons"},
      {"fr", 0, "0 saisons"},   {"fr", 1, "1 saison"},      {"ru", 1, "1 сезон"},
      {"ru", 21, "21 сезон"},   {"ru", 12, "12 сезонов"},   {"ru", 3, "3 сезона"},
      {"ru", 0, "0 сезонов"},   {"ru", 111, "111 сезонов"}, {"ar", 0, "لا توجد مواسم"},
      {"ar", 1, "موسم واحد"},   {"ar", 2, "موسمان"},        {"ar", 3, "3 مواسم"},
      {"ar", 11, "11 موسمًا"},   {"ar", 100, "100 موسم"},    {"ar", 102, "102 موسم"},
      {"ar", 103, "103 مواسم"}, {"tr", 1, "1 sezon"},       {"tr", 5, "5 sezon"},
      {"ko", 3, "시즌 3개"},
  };
  for (const auto& c : cases) {
    const auto catalogue = lookupAppLocalizations(QString::fromLatin1(c.language));
    EXPECT_EQ(catalogue->seasonsCount(c.count), QString::fromUtf8(c.expected))
        << c.language << " " << c.count;
  }
}

TEST(PluralTest, ArabicTextsCarryAsciiDigits) {
  const auto ar = lookupAppLocalizations(QStringLiteral("ar"));
  for (const QString& text : {ar->channelsCount(12), ar->tileLabel(12), ar->reconnecting(12)}) {
    EXPECT_TRUE(text.contains(QStringLiteral("12"))) << text.toStdString();
    for (const QChar c : text) {
      // Neither the Arabic-Indic digits U+0660 to U+0669 nor the extended ones U+06F0 to U+06F9
      // may appear.
      EXPECT_FALSE(c.unicode() >= 0x0660 && c.unicode() <= 0x0669) << text.toStdString();
      EXPECT_FALSE(c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9) << text.toStdString();
    }
  }
}

TEST(PluralTest, NegativeAndExtremeCountsStillChooseAForm) {
  // The six slots are zero, one, two, few, many and other, as the Arabic list spells out; an empty
  // slot is a category the language lacks.
  const l10n::PluralForms ru{{}, u"one", {}, u"few", u"many", u"other"};
  // -21 takes the same form as 21. INT_MIN, whose positive value does not fit in an int, still
  // lands on many.
  EXPECT_EQ(l10n::selectPluralForm(ru, l10n::PluralRule::russian, -21), u"one");
  EXPECT_EQ(l10n::selectPluralForm(ru, l10n::PluralRule::russian, INT_MIN), u"many");
  const l10n::PluralForms ar{u"zero", u"one", u"two", u"few", u"many", u"other"};
  EXPECT_EQ(l10n::selectPluralForm(ar, l10n::PluralRule::arabic, INT_MAX), u"many");
  // A category the language lacks falls back to other.
  const l10n::PluralForms partial{{}, u"one", {}, {}, {}, u"other"};
  EXPECT_EQ(l10n::selectPluralForm(partial, l10n::PluralRule::russian, 3), u"other");
}

}  // namespace
}  // namespace kelv
