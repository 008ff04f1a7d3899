#pragma once

#include <QDateTime>
#include <QLoggingCategory>
#include <QString>

#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

namespace kelv {

enum class LogLevel { debug, info, warning, error };

// The area an entry belongs to: a module's logging category, whose name after
// "kelv." is the entry's tag, or a tag text a caller passes through.
// QT_LOGGING_RULES (e.g. "kelv.http.warning=false") silences a category's
// console echo; its entries are kept all the same.
class LogTag {
 public:
  // Implicit: a category or a text stands wherever a tag is asked for.
  LogTag(const QLoggingCategory& category);  // NOLINT(google-explicit-constructor)
  LogTag(QString text);                      // NOLINT(google-explicit-constructor)

  [[nodiscard]] const QString& text() const noexcept { return text_; }
  [[nodiscard]] bool echoes(LogLevel level) const;

 private:
  QString text_;
  const QLoggingCategory* category_ = nullptr;
};

struct LogEntry {
  LogLevel level = LogLevel::info;
  QString tag;
  QString message;
  std::optional<QString> error;
  QDateTime time;

  // "2025-03-01T20:15:02.418 [WARNING] startup: message | error"
  [[nodiscard]] QString toString() const;
};

// The process-wide logger: masks credentials, keeps the last 500 entries in
// memory and echoes warnings and errors to the console. Safe from any thread.
class AppLogger {
 public:
  static constexpr std::size_t kCapacity = 500;

  static AppLogger& instance();

  void debug(const LogTag& tag, const QString& message);
  void info(const LogTag& tag, const QString& message);
  void warning(const LogTag& tag, const QString& message, const std::optional<QString>& error = std::nullopt);
  void error(const LogTag& tag, const QString& message, const std::optional<QString>& error = std::nullopt);
  // Overloads taking the error object as it was caught.
  void warning(const LogTag& tag, const QString& message, const std::exception& error);
  void error(const LogTag& tag, const QString& message, const std::exception& error);
  void warning(const LogTag& tag, const QString& message, const std::exception_ptr& error);

  [[nodiscard]] std::vector<LogEntry> recentErrors() const;
  [[nodiscard]] std::vector<LogEntry> entries() const;
  void clear();

  [[nodiscard]] static QString sanitize(const QString& text);
  // Text form of a caught error: an AppFailure's toString, what() otherwise.
  [[nodiscard]] static QString describe(const std::exception& error);
  [[nodiscard]] static QString describe(const std::exception_ptr& error);

 private:
  AppLogger() = default;
  void record(LogLevel level, const LogTag& tag, const QString& message, const std::optional<QString>& error);

  // Worker threads log too.
  mutable std::mutex mutex_;
  std::deque<LogEntry> ring_;
};

}  // namespace kelv
