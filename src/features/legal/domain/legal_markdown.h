#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace kelv {

// One block of the small markdown subset the legal texts use.
struct LegalBlock {
  enum class Kind { heading, paragraph, bullet };
  Kind kind = Kind::paragraph;
  int level = 0;  // 1 or 2 for headings
  QString text;

  friend bool operator==(const LegalBlock&, const LegalBlock&) = default;
};

struct FaqEntry {
  QString question;
  QString answer;

  friend bool operator==(const FaqEntry&, const FaqEntry&) = default;
};

// "# " and "## " headings, "- " bullets, and paragraphs of consecutive lines;
// everything else stays literal text.
[[nodiscard]] QList<LegalBlock> parseLegalMarkdown(QStringView text);
// One entry per "## " question; blocks before the first question are dropped.
[[nodiscard]] QList<FaqEntry> parseFaq(QStringView text);

}  // namespace kelv
