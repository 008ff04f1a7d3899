#pragma once

#include <stdexcept>
#include <string>

namespace kelv {

// The newest "PRAGMA user_version" this build can migrate to and read.
inline constexpr int kAppSchemaVersion = 1;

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

}  // namespace kelv
