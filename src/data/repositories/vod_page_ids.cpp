#include "data/repositories/vod_page_ids.h"

#include <SQLiteCpp/Statement.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <variant>

namespace kelv {
namespace {

// Below this many rows a set is read through its own index and sorted; above
// it, walking the title index and skipping other rows finds a page sooner.
constexpr std::int64_t kSmallSet = 2000;

struct Names {
  const char* table;
  const char* addedIndex;
  const char* titleIndex;
  const char* categoryIndex;
};

Names namesOf(VodTable table) {
  if (table == VodTable::movies)
    return {"vod_items", "idx_vod_added", "idx_vod_norm_title", "idx_vod_playlist_cat"};
  return {"series", "idx_series_added", "idx_series_norm_title", "idx_series_playlist_cat"};
}

// The sort key column; none for the title order.
const char* keyColumn(VodSort sort) {
  switch (sort) {
    case VodSort::recent:
      return "added_at";
    case VodSort::year:
      return "year";
    case VodSort::rating:
      return "rating";
    case VodSort::nameAsc:
      break;
  }
  return nullptr;
}

using Key = std::variant<std::monostate, std::int64_t, double>;
using Bind = std::variant<std::string, std::int64_t, double>;

struct Cursor {
  Key key;
  std::string title;
  std::string id;
};

// A statement under construction: SQL text with its bound values in order.
struct Sql {
  std::string text;
  std::vector<Bind> binds;

  Sql& add(std::string_view part) {
    text.append(part);
    return *this;
  }
  Sql& bind(Bind value) {
    binds.push_back(std::move(value));
    return *this;
  }
  Sql& bindKey(const Key& key) {
    // Made in place: GCC 12 takes a moved variant holding a number for one holding text.
    if (const auto* i = std::get_if<std::int64_t>(&key)) {
      binds.emplace_back(*i);
    } else {
      binds.emplace_back(std::get<double>(key));
    }
    return *this;
  }
  Sql& append(const Sql& other) {
    text += other.text;
    binds.insert(binds.end(), other.binds.begin(), other.binds.end());
    return *this;
  }
};

SQLite::Statement prepared(SQLite::Database& db, const Sql& sql) {
  SQLite::Statement s(db, sql.text);
  int index = 1;
  for (const Bind& b : sql.binds) std::visit([&](const auto& v) { s.bind(index++, v); }, b);
  return s;
}

std::vector<std::string> idsOf(SQLite::Database& db, const Sql& sql) {
  auto s = prepared(db, sql);
  std::vector<std::string> out;
  while (s.executeStep()) out.push_back(s.getColumn(0).getString());
  return out;
}

Key keyOf(const SQLite::Column& column) {
  if (column.isInteger()) return column.getInt64();
  if (column.isFloat()) return column.getDouble();
  return std::monostate{};
}

// A category id means something only with its playlist: the pair is matched
// as one key, joined by a character no id holds, so the list is read once.
Sql excludedCondition(const std::vector<std::pair<std::string, std::string>>& categories) {
  nlohmann::json keys = nlohmann::json::array();
  for (const auto& [playlistId, categoryId] : categories) {
    std::string key = playlistId;
    key += '\x1f';
    key += categoryId;
    keys.push_back(std::move(key));
  }
  Sql sql;
  sql.add(
         " AND (category_id IS NULL OR playlist_id || char(31) || category_id NOT IN "
         "(SELECT value FROM json_each(?)))")
      .bind(keys.dump());
  return sql;
}

class PagePlanner {
 public:
  PagePlanner(SQLite::Database& db, VodTable table, const VodPageQuery& query)
      : db_(db), names_(namesOf(table)), query_(query), key_(keyColumn(query.sort)) {
    if (query.categoryId) filter_.add(" AND category_id = ?").bind(*query.categoryId);
    if (!query.excludedCategories.empty()) filter_.append(excludedCondition(query.excludedCategories));
  }

  std::vector<std::string> run() {
    if (query_.limit <= 0) return {};
    if (query_.afterId) {
      cursor_ = readCursor(*query_.afterId);
      if (!cursor_) return {};
    }
    if (query_.categoryId && smallCategory()) return byCategoryIndex();
    if (!key_) return byTitleIndex();
    if (query_.sort == VodSort::recent) return byAddedGroups();
    // Year and rating have no index: one scan that keeps only the page.
    Sql sql;
    sql.add("SELECT id FROM ").add(names_.table).add(" WHERE 1").append(filter_).append(afterCursor());
    return idsOf(db_, sql.add(" ORDER BY ").add(orderBy()).add(" LIMIT ?").bind(query_.limit));
  }

 private:
  std::optional<Cursor> readCursor(const std::string& id) {
    Sql sql;
    sql.add("SELECT ")
        .add(key_ ? key_ : "NULL")
        .add(", norm_title, id FROM ")
        .add(names_.table)
        .add(" WHERE id = ?");
    auto s = prepared(db_, sql.bind(id));
    if (!s.executeStep()) return std::nullopt;
    return Cursor{keyOf(s.getColumn(0)), s.getColumn(1).getString(), s.getColumn(2).getString()};
  }

  std::string orderBy() const {
    if (!key_) return "norm_title, id";
    return std::string(key_) + " DESC NULLS LAST, norm_title, id";
  }

  // Rows after the cursor within equal keys.
  Sql titleBound() const {
    Sql sql;
    if (cursor_) {
      sql.add(" AND norm_title >= ? AND (norm_title > ? OR id > ?)")
          .bind(cursor_->title)
          .bind(cursor_->title)
          .bind(cursor_->id);
    }
    return sql;
  }

  // Rows after the cursor in the full order, as one condition.
  Sql afterCursor() const {
    Sql sql;
    if (!cursor_) return sql;
    const std::string k = key_ ? key_ : "";
    const bool keyed = key_ && !std::holds_alternative<std::monostate>(cursor_->key);
    if (keyed) {
      sql.add(" AND (" + k + " < ? OR " + k + " IS NULL OR (" + k + " = ? AND ")
          .bindKey(cursor_->key)
          .bindKey(cursor_->key);
    } else if (key_) {
      sql.add(" AND " + k + " IS NULL AND ");
    } else {
      sql.add(" AND ");
    }
    sql.add("(norm_title > ? OR (norm_title = ? AND id > ?))")
        .bind(cursor_->title)
        .bind(cursor_->title)
        .bind(cursor_->id);
    if (keyed) sql.add("))");
    return sql;
  }

  std::int64_t boundedCount(const Sql& from) {
    Sql sql;
    sql.add("SELECT count(*) FROM (SELECT 1 FROM ").append(from).add(" LIMIT ?)").bind(kSmallSet);
    auto s = prepared(db_, sql);
    s.executeStep();
    return s.getColumn(0).getInt64();
  }

  Sql categoryRows() const {
    Sql sql;
    // The playlist condition holds for every row and lets the search use the
    // (playlist_id, category_id) index.
    sql.add(names_.table)
        .add(" INDEXED BY ")
        .add(names_.categoryIndex)
        .add(" WHERE playlist_id IN (SELECT id FROM playlists) AND category_id = ?")
        .bind(*query_.categoryId);
    return sql;
  }

  bool smallCategory() { return boundedCount(categoryRows()) < kSmallSet; }

  std::vector<std::string> byCategoryIndex() {
    Sql sql;
    sql.add("SELECT id FROM ").append(categoryRows());
    if (!query_.excludedCategories.empty()) sql.append(excludedCondition(query_.excludedCategories));
    sql.append(afterCursor()).add(" ORDER BY ").add(orderBy()).add(" LIMIT ?").bind(query_.limit);
    return idsOf(db_, sql);
  }

  std::vector<std::string> byTitleIndex() {
    Sql sql;
    sql.add("SELECT id FROM ").add(names_.table).add(" INDEXED BY ").add(names_.titleIndex).add(" WHERE 1");
    sql.append(titleBound()).append(filter_).add(" ORDER BY norm_title, id LIMIT ?").bind(query_.limit);
    return idsOf(db_, sql);
  }

  // Key condition of one group of equal added times (NULL: the undated group).
  static Sql groupCondition(const Key& key) {
    Sql sql;
    if (std::holds_alternative<std::monostate>(key)) return sql.add("added_at IS NULL");
    return sql.add("added_at = ?").bindKey(key);
  }

  // The group's rows in title order: a small group through the added-time
  // index and a sort, a large one by walking the title index.
  std::vector<std::string> groupPage(const Key& key, bool bounded, std::int64_t limit) {
    Sql from;
    from.add(names_.table)
        .add(" INDEXED BY ")
        .add(names_.addedIndex)
        .add(" WHERE ")
        .append(groupCondition(key));
    const bool small = boundedCount(from) < kSmallSet;
    Sql sql;
    sql.add("SELECT id FROM ")
        .add(names_.table)
        .add(" INDEXED BY ")
        .add(small ? names_.addedIndex : names_.titleIndex)
        .add(" WHERE ")
        .append(groupCondition(key));
    if (bounded) sql.append(titleBound());
    sql.append(filter_).add(" ORDER BY norm_title, id LIMIT ?").bind(limit);
    return idsOf(db_, sql);
  }

  // The next added time below `below` (the newest without it) among the
  // listed rows; none when only undated rows remain.
  Key nextKey(const Key* below) {
    Sql sql;
    sql.add("SELECT added_at FROM ").add(names_.table).add(" INDEXED BY ").add(names_.addedIndex);
    if (below) {
      sql.add(" WHERE added_at < ?").bindKey(*below);
    } else {
      sql.add(" WHERE added_at IS NOT NULL");
    }
    sql.append(filter_).add(" ORDER BY added_at DESC LIMIT 1");
    auto s = prepared(db_, sql);
    return s.executeStep() ? keyOf(s.getColumn(0)) : Key{};
  }

  std::vector<std::string> byAddedGroups() {
    std::vector<std::string> out;
    Key key = cursor_ ? cursor_->key : nextKey(nullptr);
    bool bounded = cursor_.has_value();
    for (;;) {
      const auto remaining = query_.limit - static_cast<std::int64_t>(out.size());
      auto ids = groupPage(key, bounded, remaining);
      out.insert(out.end(), std::make_move_iterator(ids.begin()), std::make_move_iterator(ids.end()));
      if (static_cast<std::int64_t>(out.size()) >= query_.limit) break;
      if (std::holds_alternative<std::monostate>(key)) break;
      const Key next = nextKey(&key);
      // Past the dated groups come the undated rows, once.
      key = next;
      bounded = false;
    }
    return out;
  }

  SQLite::Database& db_;
  Names names_;
  const VodPageQuery& query_;
  const char* key_;
  Sql filter_;
  std::optional<Cursor> cursor_;
};

}  // namespace

std::vector<std::string> vodPageIds(SQLite::Database& db, VodTable table, const VodPageQuery& query) {
  return PagePlanner(db, table, query).run();
}

}  // namespace kelv
