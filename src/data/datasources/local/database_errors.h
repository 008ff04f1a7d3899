#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace kelv {

// The newest "PRAGMA user_version" this build can migrate to and read.
inline constexpr int kAppSchemaVersion = 1;

// Why the database file is refused at start-up. Each leaves the file as it
// was: nothing is migrated, repaired or deleted.

// The database file was written by a later build with a schema this one does
// not know; it is refused before anything writes to it.
class NewerDatabaseError : public std::runtime_error {
 public:
  NewerDatabaseError(int found, int known)
      : std::runtime_error("database schema " + std::to_string(found) + " is newer than " +
                           std::to_string(known)),
        found_(found),
        known_(known) {}
  [[nodiscard]] int found() const noexcept { return found_; }
  [[nodiscard]] int known() const noexcept { return known_; }

 private:
  int found_;
  int known_;
};

// The file carries a schema version no build writes (below zero), or none
// while it already holds tables: it is not this app's data as it knows it.
class UnknownDatabaseVersionError : public std::runtime_error {
 public:
  explicit UnknownDatabaseVersionError(int found)
      : std::runtime_error("database schema " + std::to_string(found) + " is unknown"), found_(found) {}
  [[nodiscard]] int found() const noexcept { return found_; }

 private:
  int found_;
};

// A refusal about the file itself, said with its path.
class DatabaseFileError : public std::runtime_error {
 public:
  DatabaseFileError(QString path, const std::string& what)
      : std::runtime_error(what), path_(std::move(path)) {}
  [[nodiscard]] const QString& path() const noexcept { return path_; }

 private:
  QString path_;
};

// Where the file belongs is something SQLite cannot open, read or write as
// one: a folder, a link that leads nowhere, or a file the app may not read or
// write.
class DatabaseInaccessibleError : public DatabaseFileError {
 public:
  DatabaseInaccessibleError(QString path, const std::string& detail)
      : DatabaseFileError(std::move(path), "database file cannot be opened: " + detail) {}
};

// Where the file or its folder belongs stands a link to something that is
// not there (a folder on a disk that is not mounted, a link that leads back
// to itself): said with where the link leads.
class DatabaseLinkMissingError : public DatabaseFileError {
 public:
  DatabaseLinkMissingError(QString path, QString target)
      : DatabaseFileError(std::move(path), "database file cannot be opened: a link to " +
                                               target.toStdString() + ", which is missing"),
        target_(std::move(target)) {}
  [[nodiscard]] const QString& target() const noexcept { return target_; }

 private:
  QString target_;
};

// The file is there and the app may read it, but the disk fails to: an
// input or output error, not a question of permissions.
class DatabaseReadError : public DatabaseFileError {
 public:
  DatabaseReadError(QString path, const std::string& detail)
      : DatabaseFileError(std::move(path), "database file cannot be read: " + detail) {}
};

// The file is empty. One the app made always holds at least its header, so
// this one was cut short; SQLite would take it for a new database.
class DatabaseTruncatedError : public DatabaseFileError {
 public:
  explicit DatabaseTruncatedError(QString path)
      : DatabaseFileError(std::move(path), "database file is empty: cut short") {}
};

// SQLite finds the file damaged ("corrupt", "not a database") where opening
// it must read.
class DatabaseDamagedError : public DatabaseFileError {
 public:
  DatabaseDamagedError(QString path, const std::string& detail)
      : DatabaseFileError(std::move(path), "database file damaged: " + detail) {}
};

}  // namespace kelv
