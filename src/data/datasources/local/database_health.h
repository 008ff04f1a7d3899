#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace kelv {

// The tables a check found damaged: the catalogue's, which a refresh makes
// again, apart from the user's own, which nothing can rebuild.
struct DamagedTables {
  std::vector<std::string> catalogue;
  std::vector<std::string> user;
  // The rows of the damaged catalogue tables that cannot be read, lost when
  // those are made again; absent when they could not be counted.
  std::optional<std::int64_t> lostRows;
};

// Whether the database file has shown damage in this run. SQLite reports
// every "corrupt" and "not a database" error it meets, on any connection and
// thread, to its error log; here each distinct one is logged as an error (so
// Diagnostics lists it) and the first makes `damaged` true. Nothing is
// repaired or deleted here.
class DatabaseHealth : public QObject {
  Q_OBJECT

 public:
  // The one instance; made on the application's thread, where
  // `damagedChanged` is emitted.
  static DatabaseHealth& instance();
  DatabaseHealth();

  [[nodiscard]] bool damaged() const noexcept { return damaged_.load(); }
  // Damage the user has not been told of yet; `told` once the message is answered.
  [[nodiscard]] bool untold() const noexcept { return damaged_.load() && !told_.load(); }
  void told() noexcept { told_ = true; }
  // A file opened afresh starts healthy.
  void reset();
  // The damage met so far is mended with nothing lost (a catalogue table made
  // again from its readable rows, all of them): healthy again, with nothing
  // to tell. Damage met later is told as any first damage.
  void mended();
  // What the last check of the tables found (none before one ran); any thread.
  void setDamagedTables(DamagedTables tables);
  [[nodiscard]] std::optional<DamagedTables> damagedTables() const;
  // The user's tables found damaged: a refresh neither reads nor writes them.
  [[nodiscard]] std::unordered_set<std::string> unreadableTables() const;
  // What SQLite's error log says, from any thread.
  void report(int code, const char* message);
  // Whether SQLite's error log reaches `report` (it must be set before
  // SQLite starts, so it is set when the program loads).
  [[nodiscard]] static bool listening() noexcept;

  // An SQLite error code or exception that says the file is damaged.
  [[nodiscard]] static bool isDamage(int code) noexcept;
  [[nodiscard]] static bool isDamage(const std::exception& error) noexcept;

 signals:
  // The first damage of the run, or of the file opened since `reset`.
  void damagedChanged();
  void damagedTablesChanged();
  // A damaged catalogue table was made again with what could be read of it,
  // and the playlists' counts with it; emitted on the application's thread.
  void catalogueRemade();

 private:
  // A damaged page is met again on every read of it: each text is logged once.
  static constexpr std::size_t kMaxLogged = 50;

  std::atomic<bool> damaged_{false};
  std::atomic<bool> told_{false};
  mutable std::mutex mutex_;
  std::unordered_set<std::string> logged_;
  std::optional<DamagedTables> tables_;
};

}  // namespace kelv
