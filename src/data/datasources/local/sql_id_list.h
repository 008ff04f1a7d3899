#pragma once

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kelv::sql {

// Ids bound into one `IN (…)`: well below SQLite's variable limit, and short
// enough that each statement stays an index search per id.
inline constexpr std::size_t kIdsPerStatement = 400;

// "?,?,?" for `count` parameters.
[[nodiscard]] inline std::string placeholders(std::size_t count) {
  std::string out;
  out.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += ',';
    out += '?';
  }
  return out;
}

// The distinct ids in first-seen order (a repeated id needs no second lookup).
[[nodiscard]] inline std::vector<std::string> distinctIds(const std::vector<std::string>& ids) {
  std::unordered_set<std::string_view> seen;
  std::vector<std::string> out;
  out.reserve(ids.size());
  for (const auto& id : ids) {
    if (seen.insert(id).second) out.push_back(id);
  }
  return out;
}

// Runs `head + "?,…" + tail` once per chunk of `ids`, binding the chunk's ids
// first and then `bindTail(statement, nextIndex)`; calls `onRow(statement)`
// for every row, chunk after chunk.
template <class BindTail, class OnRow>
void forEachChunk(SQLite::Database& db, std::string_view head, std::string_view tail,
                  std::span<const std::string> ids, BindTail bindTail, OnRow onRow) {
  for (std::size_t start = 0; start < ids.size(); start += kIdsPerStatement) {
    const auto chunk = ids.subspan(start, std::min(kIdsPerStatement, ids.size() - start));
    std::string sql;
    sql.reserve(head.size() + tail.size() + chunk.size() * 2);
    sql.append(head).append(placeholders(chunk.size())).append(tail);
    SQLite::Statement query(db, sql);
    int index = 1;
    for (const auto& id : chunk) query.bind(index++, id);
    bindTail(query, index);
    while (query.executeStep()) onRow(query);
  }
}

// Rows of `table` whose `id` is one of `ids`, mapped and returned in the order
// of `ids`: ids without a row are skipped, a repeated id repeats its item.
template <class Map>
[[nodiscard]] auto selectInIdOrder(SQLite::Database& db, std::string_view table,
                                   const std::vector<std::string>& ids, Map map)
    -> std::vector<decltype(map(std::declval<SQLite::Statement&>()))> {
  using T = decltype(map(std::declval<SQLite::Statement&>()));
  std::vector<T> out;
  if (ids.empty()) return out;
  const std::vector<std::string> distinct = distinctIds(ids);
  const std::string head = "SELECT * FROM " + std::string(table) + " WHERE id IN (";
  std::unordered_map<std::string, T> byId;
  byId.reserve(distinct.size());
  forEachChunk(
      db, head, ")", distinct, [](SQLite::Statement&, int) {},
      [&](SQLite::Statement& row) { byId.emplace(row.getColumn("id").getString(), map(row)); });
  out.reserve(ids.size());
  for (const auto& id : ids) {
    if (auto it = byId.find(id); it != byId.end()) out.push_back(it->second);
  }
  return out;
}

}  // namespace kelv::sql
