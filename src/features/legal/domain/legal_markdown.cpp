/*
 * Parses the small markdown subset of the legal texts into heading, bullet and paragraph blocks.
 * It then groups those blocks into FAQ entries: each level-2 heading is a question, and the blocks
 * after it form the answer.
 */
#include "features/legal/domain/legal_markdown.h"

#include <QStringList>

#include <optional>

namespace kelv {

namespace {

// Treats \n, \r and \r\n each as one break and adds no empty last line, so "a\r\nb\n" gives "a"
// and "b".
QList<QStringView> splitLines(QStringView text) {
  QList<QStringView> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\n' && text[i] != u'\r') continue;
    lines.append(text.mid(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.append(text.mid(start));
  return lines;
}

QStringView trimEnd(QStringView line) {
  qsizetype end = line.size();
  while (end > 0 && line[end - 1].isSpace()) --end;
  return line.left(end);
}

}  // namespace

QList<LegalBlock> parseLegalMarkdown(QStringView text) {
  QList<LegalBlock> blocks;
  QStringList paragraph;
  const auto flush = [&] {
    if (paragraph.isEmpty()) return;
    // The lines of one paragraph are joined with newlines, not spaces.
    blocks.append({LegalBlock::Kind::paragraph, 0, paragraph.join(u'\n')});
    paragraph.clear();
  };
  for (const QStringView raw : splitLines(text)) {
    // Prefixes are tested before leading space goes, so indented lines stay paragraph text.
    const QStringView line = trimEnd(raw);
    if (line.isEmpty()) {
      flush();
    } else if (line.startsWith(u"## ")) {
      flush();
      blocks.append({LegalBlock::Kind::heading, 2, line.mid(3).trimmed().toString()});
    } else if (line.startsWith(u"# ")) {
      flush();
      blocks.append({LegalBlock::Kind::heading, 1, line.mid(2).trimmed().toString()});
    } else if (line.startsWith(u"- ")) {
      flush();
      blocks.append({LegalBlock::Kind::bullet, 0, line.mid(2).trimmed().toString()});
    } else {
      paragraph.append(line.trimmed().toString());
    }
  }
  flush();
  return blocks;
}

QList<FaqEntry> parseFaq(QStringView text) {
  QList<FaqEntry> entries;
  std::optional<QString> question;
  QStringList answer;
  const auto emitEntry = [&] {
    // Answer lines are joined with newlines and trimmed; a question with no blocks after it gets
    // an empty answer.
    if (question) entries.append({*question, answer.join(u'\n').trimmed()});
    answer.clear();
  };
  for (const LegalBlock& block : parseLegalMarkdown(text)) {
    switch (block.kind) {
      // Level-1 headings neither start nor end an entry and are left out of the answer.
      case LegalBlock::Kind::heading:
        if (block.level == 2) {
          emitEntry();
          question = block.text;
        }
        break;
      case LegalBlock::Kind::bullet:
        if (question) answer.append(QStringLiteral("\u2022 ") + block.text);
        break;
      case LegalBlock::Kind::paragraph:
        if (question) answer.append(block.text);
        break;
    }
  }
  emitEntry();
  return entries;
}

}  // namespace kelv
