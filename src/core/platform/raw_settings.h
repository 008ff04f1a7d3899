#pragma once

#include <QCoroTask>

#include <optional>
#include <string>
#include <string_view>

namespace kelv {

// Text kept under a key: what a platform service needs of the settings table.
class RawSettings {
 public:
  virtual ~RawSettings() = default;
  [[nodiscard]] virtual std::optional<std::string> readRaw(std::string_view key) const = 0;
  // Dropping the task is fine: failures are logged.
  virtual QCoro::Task<void> writeRaw(std::string key, std::string value) = 0;
};

}  // namespace kelv
