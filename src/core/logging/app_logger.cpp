/*
 * Every public log call funnels into record, which drops debug entries, masks credentials in the
 * message and the error text, stamps the time and appends the entry to a bounded deque under the
 * mutex. Warnings and errors are then echoed to stderr unless the entry's logging category
 * switches them off. Exceptions are turned into text by describe, which prefers an AppFailure's
 * own toString. recentErrors, entries and clear read or empty the same deque under the same lock.
 */
#include "core/logging/app_logger.h"

#include "core/errors/app_failure.h"

#include <QRegularExpression>

#include <cstdio>
#include <typeinfo>

namespace kelv {

namespace {

QString levelName(LogLevel level) {
  switch (level) {
    case LogLevel::debug:
      return QStringLiteral("DEBUG");
    case LogLevel::info:
      return QStringLiteral("INFO");
    case LogLevel::warning:
      return QStringLiteral("WARNING");
    case LogLevel::error:
      return QStringLiteral("ERROR");
  }
  // Reached only for a value outside the enum, and the level label is then empty.
  return {};
}

constexpr QLatin1StringView kCategoryPrefix("kelv.");

QString tagOf(const QLoggingCategory& category) {
  const QLatin1StringView name(category.categoryName());
  // "kelv.http" becomes "http", while a category without the prefix keeps its full name.
  return name.startsWith(kCategoryPrefix) ? QString(name.sliced(kCategoryPrefix.size())) : QString(name);
}

}  // namespace

LogTag::LogTag(const QLoggingCategory& category) : text_(tagOf(category)), category_(&category) {}

LogTag::LogTag(QString text) : text_(std::move(text)) {}

bool LogTag::echoes(LogLevel level) const {
  // A tag built from plain text has no category, so it always echoes.
  if (!category_) return true;
  // Errors follow the category's critical switch, and every other level follows its warning
  // switch.
  return level == LogLevel::error ? category_->isCriticalEnabled() : category_->isWarningEnabled();
}

QString LogEntry::toString() const {
  QString stamp = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  QString line = stamp + QStringLiteral(" [") + levelName(level) + QStringLiteral("] ") + tag +
                 QStringLiteral(": ") + message;
  if (error) line += QStringLiteral(" | ") + *error;
  return line;
}

AppLogger& AppLogger::instance() {
  static AppLogger logger;
  return logger;
}

// Debug messages are discarded without being recorded or echoed.
void AppLogger::debug(const LogTag&, const QString&) {}

void AppLogger::info(const LogTag& tag, const QString& message) {
  record(LogLevel::info, tag, message, std::nullopt);
}

void AppLogger::warning(const LogTag& tag, const QString& message, const std::optional<QString>& error) {
  record(LogLevel::warning, tag, message, error);
}

void AppLogger::error(const LogTag& tag, const QString& message, const std::optional<QString>& error) {
  record(LogLevel::error, tag, message, error);
}

void AppLogger::warning(const LogTag& tag, const QString& message, const std::exception& error) {
  record(LogLevel::warning, tag, message, describe(error));
}

void AppLogger::error(const LogTag& tag, const QString& message, const std::exception& error) {
  record(LogLevel::error, tag, message, describe(error));
}

void AppLogger::warning(const LogTag& tag, const QString& message, const std::exception_ptr& error) {
  record(LogLevel::warning, tag, message, describe(error));
}

std::vector<LogEntry> AppLogger::recentErrors() const {
  std::vector<LogEntry> out;
  const std::lock_guard lock(mutex_);
  for (const auto& e : ring_) {
    // Info entries are skipped, and the copy is made under the lock so a concurrent record cannot
    // change the deque mid-walk.
    if (e.level == LogLevel::warning || e.level == LogLevel::error) out.push_back(e);
  }
  return out;
}

std::vector<LogEntry> AppLogger::entries() const {
  const std::lock_guard lock(mutex_);
  return {ring_.begin(), ring_.end()};
}

void AppLogger::clear() {
  const std::lock_guard lock(mutex_);
  ring_.clear();
}

QString AppLogger::sanitize(const QString& text) {
  // The patterns are compiled once on first use, and function-local statics are initialised
  // thread-safely.
  static const QRegularExpression credentialQuery(
      QStringLiteral(R"((username|password|token|api_key)=([^&\s]+))"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression userInfo(QStringLiteral(R"(//([^/@\s:]+):([^/@\s]+)@)"));
  static const QRegularExpression streamPath(QStringLiteral(R"(/(live|movie|series)/([^/\s]+)/([^/\s]+)/)"));
  // Request and answer bodies get logged too: mask secret values of JSON keys.
  static const QRegularExpression jsonSecret(
      QStringLiteral(R"re(("(?:password|pass|token|secret)"\s*:\s*)"(?:[^"\\]|\\.)*")re"),
      QRegularExpression::CaseInsensitiveOption);
  QString out = text;
  // The key is kept and only its value is masked: "token=abc&x=1" becomes "token=***&x=1".
  out.replace(credentialQuery, QStringLiteral("\\1=***"));
  out.replace(jsonSecret, QStringLiteral("\\1\"***\""));
  out.replace(userInfo, QStringLiteral("//***:***@"));
  // The two segments after live, movie or series are masked, and everything after the third slash
  // is kept.
  out.replace(streamPath, QStringLiteral("/\\1/***/***/"));
  return out;
}

QString AppLogger::describe(const std::exception& error) {
  if (const auto* failure = dynamic_cast<const AppFailure*>(&error)) return failure->toString();
  return QString::fromUtf8(error.what());
}

QString AppLogger::describe(const std::exception_ptr& error) {
  if (!error) return {};
  // Rethrowing is the only way to reach the object an exception_ptr holds, and anything not
  // derived from std::exception yields a fixed text.
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return describe(e);
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

void AppLogger::record(LogLevel level, const LogTag& tag, const QString& message,
                       const std::optional<QString>& error) {
  if (level == LogLevel::debug) return;
  // Both the message and the error are masked before storing, so neither the deque nor the console
  // ever sees the raw text.
  LogEntry entry{level, tag.text(), sanitize(message),
                 error ? std::optional<QString>(sanitize(*error)) : std::nullopt,
                 QDateTime::currentDateTime()};
  {
    const std::lock_guard lock(mutex_);
    ring_.push_back(entry);
    while (ring_.size() > kCapacity) ring_.pop_front();
  }
  // The console write happens outside the lock and uses the entry copy already built.
  if ((level == LogLevel::warning || level == LogLevel::error) && tag.echoes(level)) {
    const QByteArray line = (QStringLiteral("[KelvIPTV] ") + entry.toString()).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
  }
}

}  // namespace kelv
