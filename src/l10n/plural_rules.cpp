/*
 * Chooses the plural form of a message for a count. Exact 0, 1 and 2 take the forms the catalogue
 * filled in. Otherwise the count's magnitude goes to the language's rule, and a category left null
 * becomes `other`. That includes every category for oneOther and single.
 */
#include "l10n/plural_rules.h"

#include <cstdint>
#include <cstdlib>

namespace kelv::l10n {
namespace {

// 64-bit so that the magnitude of INT_MIN stays defined.
QStringView russianForm(const PluralForms& forms, std::int64_t n) noexcept {
  const auto mod10 = n % 10;
  const auto mod100 = n % 100;
  // Russian: 21 and 101 take one, but 11 and 111 take many.
  if (mod10 == 1 && mod100 != 11) {
    return forms.one;
  }
  // 2–4 in the last digit take few, except 12–14. For example, 22 is few and 13 is many.
  if (mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14)) {
    return forms.few;
  }
  return forms.many;
}

QStringView arabicForm(const PluralForms& forms, std::int64_t n) noexcept {
  const auto mod100 = n % 100;
  // Arabic: 103 is few and 111 is many. 100, and the 1 and 2 of 101 and 102, fall to other.
  if (mod100 >= 3 && mod100 <= 10) {
    return forms.few;
  }
  if (mod100 >= 11 && mod100 <= 99) {
    return forms.many;
  }
  return forms.other;
}

}  // namespace

QStringView selectPluralForm(const PluralForms& forms, PluralRule rule, int count) noexcept {
  if (count == 0 && !forms.zero.isNull()) {
    return forms.zero;
  }
  if (count == 1 && !forms.one.isNull()) {
    return forms.one;
  }
  if (count == 2 && !forms.two.isNull()) {
    return forms.two;
  }
  // The exact checks above use the signed count, so -1 skips them and reaches the rule as 1.
  const std::int64_t n = std::llabs(static_cast<std::int64_t>(count));
  QStringView chosen;
  switch (rule) {
    case PluralRule::russian:
      chosen = russianForm(forms, n);
      break;
    case PluralRule::arabic:
      chosen = arabicForm(forms, n);
      break;
    case PluralRule::oneOther:
    case PluralRule::single:
      break;
  }
  return chosen.isNull() ? forms.other : chosen;
}

}  // namespace kelv::l10n
