/*
 * Substitutes positional {n} placeholders in a catalogue pattern with the given arguments, in one
 * left-to-right scan.
 */
#include "l10n/message_format.h"

namespace kelv::l10n {

QString formatMessage(QStringView pattern, std::initializer_list<QString> args) {
  QString out;
  qsizetype reserve = pattern.size();
  for (const auto& arg : args) {
    reserve += arg.size();
  }
  out.reserve(reserve);

  qsizetype i = 0;
  while (i < pattern.size()) {
    const QChar c = pattern[i];
    if (c == u'{') {
      qsizetype j = i + 1;
      std::size_t index = 0;
      // At most three digits are read, so "{1234}" is never a placeholder and is copied literally.
      while (j < pattern.size() && j - i <= 3 && pattern[j].unicode() >= u'0' &&
             pattern[j].unicode() <= u'9') {
        index = index * 10 + (pattern[j].unicode() - u'0');
        ++j;
      }
      // A brace with no digits, no closing brace, or an index past the arguments falls through,
      // and the '{' is copied as plain text.
      if (j > i + 1 && j < pattern.size() && pattern[j] == u'}' && index < args.size()) {
        // Inserted text is not rescanned, so an argument "{1}" stays as written.
        out += *(args.begin() + index);
        i = j + 1;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace kelv::l10n
