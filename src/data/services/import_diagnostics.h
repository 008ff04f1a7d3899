#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kelv {

// The facts of one import run, logged as "key=value" pairs in the order the
// keys were first set.
class ImportDiagnostics {
 public:
  using Value = std::variant<std::monostate, std::string, std::int64_t>;

  void set(const std::string& key, std::string value);
  void set(const std::string& key, const QString& value) { set(key, value.toStdString()); }
  void set(const std::string& key, const char* value) { set(key, std::string(value)); }
  void set(const std::string& key, std::int64_t value);
  void set(const std::string& key, int value) { set(key, static_cast<std::int64_t>(value)); }
  // Present keeps the key's place; absent values are left out of the text.
  void set(const std::string& key, const std::optional<std::string>& value);
  void clear(const std::string& key);

  [[nodiscard]] std::optional<std::string> text(const std::string& key) const;
  [[nodiscard]] std::optional<std::int64_t> number(const std::string& key) const;
  // "host=example.org status=200 bytes=1234"
  [[nodiscard]] QString fmt() const;

 private:
  Value* slot(const std::string& key);
  std::vector<std::pair<std::string, Value>> entries_;
};

}  // namespace kelv
