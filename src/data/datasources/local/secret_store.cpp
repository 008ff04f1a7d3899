#include "data/datasources/local/secret_store.h"

#include "core/logging/app_logger.h"
#include "data/data_log.h"

namespace kelv {

SecureSecretStore::SecureSecretStore(std::shared_ptr<platform::SecureStorage> storage)
    : storage_(std::move(storage)) {}

QString SecureSecretStore::nameOf(const std::string& key) {
  return QLatin1String(kNamePrefix) + QString::fromStdString(key);
}

QCoro::Task<std::optional<std::string>> SecureSecretStore::read(std::string key) {
  if (available_) {
    try {
      co_return co_await storage_->read(nameOf(key));
    } catch (...) {
      available_ = false;
    }
  }
  const auto it = memory_.find(key);
  if (it == memory_.end()) co_return std::nullopt;
  // A copy: the task would move a returned lvalue out of the map.
  std::optional<std::string> copy = it->second;
  co_return copy;
}

QCoro::Task<bool> SecureSecretStore::checkPersistent() {
  if (available_ && !checked_) {
    checked_ = true;
    // Reading a name never written touches nothing; only a failure matters.
    auto probe = read("probe");
    co_await std::move(probe);
  }
  co_return available_;
}

QCoro::Task<void> SecureSecretStore::write(std::string key, std::string value) {
  if (available_) {
    try {
      co_await storage_->write(nameOf(key), value);
      co_return;
    } catch (...) {
      available_ = false;
      AppLogger::instance().warning(lcSecrets(),
                                    QStringLiteral("secure storage unavailable, using in-memory fallback"),
                                    std::current_exception());
    }
  } else {
    AppLogger::instance().warning(
        lcSecrets(), QStringLiteral("secret kept in memory only; it is lost when the app exits"));
  }
  memory_[std::move(key)] = std::move(value);
}

// A failed removal says nothing about whether the storage can keep secrets,
// so the store stays available; the stale entry is only logged.
QCoro::Task<void> SecureSecretStore::remove(std::string key) {
  memory_.erase(key);
  if (!available_) co_return;
  try {
    co_await storage_->remove(nameOf(key));
  } catch (...) {
    AppLogger::instance().warning(lcSecrets(), QStringLiteral("removing a secret from secure storage failed"),
                                  std::current_exception());
  }
}

}  // namespace kelv
