#pragma once

#include <QDateTime>
#include <QString>

#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

namespace kelv {

enum class LogLevel { debug, info, warning, error };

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

  void debug(const QString& tag, const QString& message);
  void info(const QString& tag, const QString& message);
  void warning(const QString& tag, const QString& message,
               const std::optional<QString>& error = std::nullopt);
  void error(const QString& tag, const QString& message,
             const std::optional<QString>& error = std::nullopt);
  // Overloads taking the error object as it was caught.
  void warning(const QString& tag, const QString& message, const std::exception& error);
  void error(const QString& tag, const QString& message, const std::exception& error);
  void warning(const QString& tag, const QString& message, const std::exception_ptr& error);

  [[nodiscard]] std::vector<LogEntry> recentErrors() const;
  [[nodiscard]] std::vector<LogEntry> entries() const;
  void clear();

  [[nodiscard]] static QString sanitize(const QString& text);
  // Text form of a caught error: an AppFailure's toString, what() otherwise.
  [[nodiscard]] static QString describe(const std::exception& error);
  [[nodiscard]] static QString describe(const std::exception_ptr& error);

 private:
  AppLogger() = default;
  void record(LogLevel level, const QString& tag, const QString& message,
              const std::optional<QString>& error);

  // Worker threads log too.
  mutable std::mutex mutex_;
  std::deque<LogEntry> ring_;
};

}  // namespace kelv
