#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string>

namespace kelv::platform {

// The operating system's protected secret storage. A missing entry is
// "absent", not a failure; every other problem throws SecureStorageError.
class SecureStorage {
 public:
  virtual ~SecureStorage() = default;
  virtual QCoro::Task<std::optional<std::string>> read(QString name) = 0;
  virtual QCoro::Task<void> write(QString name, std::string value) = 0;
  // Removing a missing entry succeeds.
  virtual QCoro::Task<void> remove(QString name) = 0;
};

class SecureStorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kelv::platform
