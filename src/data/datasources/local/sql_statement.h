#pragma once

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Positional binding of the value types the repositories store: absent
// optionals become NULL, booleans 1 or 0.
namespace kelv::sql {

inline void bindValue(SQLite::Statement& s, int i, const std::string& v) { s.bind(i, v); }
inline void bindValue(SQLite::Statement& s, int i, std::string_view v) { s.bind(i, std::string(v)); }
inline void bindValue(SQLite::Statement& s, int i, const char* v) { s.bind(i, v); }
inline void bindValue(SQLite::Statement& s, int i, std::int64_t v) { s.bind(i, v); }
inline void bindValue(SQLite::Statement& s, int i, int v) { s.bind(i, v); }
inline void bindValue(SQLite::Statement& s, int i, double v) { s.bind(i, v); }
inline void bindValue(SQLite::Statement& s, int i, bool v) { s.bind(i, v ? 1 : 0); }
template <class T>
void bindValue(SQLite::Statement& s, int i, const std::optional<T>& v) {
  if (v) {
    bindValue(s, i, *v);
  } else {
    s.bind(i);
  }
}

// A prepared statement with `args` bound to ?1, ?2, …
template <class... Args>
[[nodiscard]] SQLite::Statement prepare(SQLite::Database& db, const std::string& sql, const Args&... args) {
  SQLite::Statement s(db, sql);
  int i = 1;
  (bindValue(s, i++, args), ...);
  return s;
}

// Runs one data-changing statement; returns the number of rows changed.
template <class... Args>
int execute(SQLite::Database& db, const std::string& sql, const Args&... args) {
  auto s = prepare(db, sql, args...);
  return s.exec();
}

}  // namespace kelv::sql
