/*
 * Keeps one import run's facts as an ordered list of key and value pairs. Every setter and `clear`
 * goes through `slot`, which finds the key or appends it. A key therefore keeps the place of its
 * first use, even after it is cleared and set again. `fmt` writes only the entries that hold a
 * value.
 */
#include "data/services/import_diagnostics.h"

namespace kelv {

// This is a linear search. An unknown key is appended with a monostate value, so even `clear` on a
// new key reserves its place in the order.
ImportDiagnostics::Value* ImportDiagnostics::slot(const std::string& key) {
  for (auto& [name, value] : entries_) {
    if (name == key) return &value;
  }
  entries_.emplace_back(key, Value{});
  return &entries_.back().second;
}

void ImportDiagnostics::set(const std::string& key, std::string value) { *slot(key) = std::move(value); }

void ImportDiagnostics::set(const std::string& key, std::int64_t value) { *slot(key) = value; }

void ImportDiagnostics::set(const std::string& key, const std::optional<std::string>& value) {
  if (value) {
    set(key, *value);
  } else {
    clear(key);
  }
}

// The entry stays in place as monostate, which `text`, `number` and `fmt` all treat as absent.
void ImportDiagnostics::clear(const std::string& key) { *slot(key) = std::monostate{}; }

std::optional<std::string> ImportDiagnostics::text(const std::string& key) const {
  for (const auto& [name, value] : entries_) {
    if (name == key) {
      if (const auto* s = std::get_if<std::string>(&value)) return *s;
      // A number read as text comes back in decimal, e.g. 200 gives "200". `number` does not
      // convert the other way, so a stored string "200" gives nullopt.
      if (const auto* n = std::get_if<std::int64_t>(&value)) return std::to_string(*n);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::int64_t> ImportDiagnostics::number(const std::string& key) const {
  for (const auto& [name, value] : entries_) {
    if (name == key) {
      if (const auto* n = std::get_if<std::int64_t>(&value)) return *n;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

QString ImportDiagnostics::fmt() const {
  std::string out;
  for (const auto& [name, value] : entries_) {
    if (std::holds_alternative<std::monostate>(value)) continue;
    if (!out.empty()) out += ' ';
    out += name;
    out += '=';
    if (const auto* s = std::get_if<std::string>(&value)) {
      out += *s;
    } else {
      // std::get cannot throw here: monostate was skipped above and strings are handled in the
      // branch before.
      out += std::to_string(std::get<std::int64_t>(value));
    }
  }
  return QString::fromStdString(out);
}

}  // namespace kelv
