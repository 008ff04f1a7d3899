#pragma once

#include <QStringView>

#include <cstdint>

namespace kelv::l10n {

// How a language picks among the forms of a plural message.
enum class PluralRule : std::uint8_t {
  oneOther,  // a fixed text for 1, the other form for every other count
  russian,   // CLDR cardinal categories one, few, many
  arabic,    // fixed texts for 0, 1, 2; CLDR categories few, many
  single,    // one text for every count
};

// The forms of one plural message; a form the language lacks is a null view.
struct PluralForms {
  QStringView zero;
  QStringView one;
  QStringView two;
  QStringView few;
  QStringView many;
  QStringView other;
};

// The constant texts of one language, generated from its catalogue file.
struct CatalogTable {
  QStringView localeName;
  PluralRule pluralRule;
  const QStringView* texts;    // plain and parameterised messages
  const PluralForms* plurals;  // plural messages
};

}  // namespace kelv::l10n
