#pragma once

#include "l10n/catalog_table.h"

namespace kelv::l10n {

// The form of `forms` that a count selects: exact 0, 1 and 2 take their fixed
// forms where the language has them, otherwise the language's cardinal rule
// decides and a category the language lacks falls back to the other form.
[[nodiscard]] QStringView selectPluralForm(const PluralForms& forms, PluralRule rule, int count) noexcept;

}  // namespace kelv::l10n
