#include "l10n/date_formats.h"

#include "l10n/l10n.h"

#include <QLocale>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace kelv {
namespace {

constexpr QStringView kPartSeparator = u" · ";

icu::UnicodeString toIcu(QStringView text) {
  return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// "EEE HH:mm" → "EEEHHmm": a skeleton holds pattern letters only.
icu::UnicodeString skeletonOf(QStringView part) {
  QString letters;
  for (const QChar c : part) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
      letters += c;
    }
  }
  return toIcu(letters);
}

std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const QString& localeCode, QStringView skeleton) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(localeCode.toStdString(), status);
  // ASCII digits everywhere, as in every message text (Arabic would default
  // to Arabic-Indic digits).
  locale.setKeywordValue("numbers", "latn", status);
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status)) {
    return nullptr;
  }
  icu::UnicodeString pattern;
  for (const QStringView part : skeleton.split(kPartSeparator)) {
    if (!pattern.isEmpty()) {
      pattern += toIcu(kPartSeparator);
    }
    pattern += generator->getBestPattern(skeletonOf(part), status);
  }
  auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
  if (U_FAILURE(status)) {
    return nullptr;
  }
  return formatter;
}

// Building a formatter loads locale data, so each is made once. ICU formatters
// are not safe for concurrent use: the lock covers formatting too.
struct FormatterCache {
  std::mutex mutex;
  std::map<std::pair<QString, QString>, std::unique_ptr<icu::SimpleDateFormat>> formatters;
};

FormatterCache& cache() {
  static FormatterCache instance;
  return instance;
}

}  // namespace

QString DateFormats::format(const QDateTime& dateTime, QStringView skeleton, const QString& localeCode) {
  if (!dateTime.isValid()) {
    return {};
  }
  auto& formatters = cache();
  const std::lock_guard lock(formatters.mutex);
  auto& formatter = formatters.formatters[{localeCode, skeleton.toString()}];
  if (!formatter) {
    formatter = makeFormatter(localeCode, skeleton);
    if (!formatter) {
      formatters.formatters.erase({localeCode, skeleton.toString()});
      return QLocale(localeCode).toString(dateTime, QLocale::ShortFormat);
    }
  }
  // A fixed offset shows the wall time the QDateTime itself carries.
  formatter->setTimeZone(icu::SimpleTimeZone(dateTime.offsetFromUtc() * 1000, icu::UnicodeString(u"offset")));
  icu::UnicodeString text;
  formatter->format(static_cast<UDate>(dateTime.toMSecsSinceEpoch()), text);
  return fromIcu(text);
}

QString DateFormats::format(const QDateTime& dateTime, QStringView skeleton) {
  return format(dateTime, skeleton, L10n::current().localeName());
}

}  // namespace kelv
