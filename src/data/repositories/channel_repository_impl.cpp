/*
 * Reads and writes channels, categories and per-profile preferences in SQLite through AppDatabase.
 * Page queries, counts and category lists run as lambdas passed to db_->read. Single-row lookups
 * and preference reads use db_->db() inside the coroutine itself. Each preference (a manual
 * channel or category order, hidden categories, the category sort mode) is one JSON array of
 * strings in sort_orders, keyed by profile and a scope string built from a prefix. loadList and
 * saveList are the only code here that touches that table.
 */
#include "data/repositories/channel_repository_impl.h"

#include "core/logging/app_logger.h"
#include "data/data_log.h"
#include "data/datasources/local/sql_id_list.h"
#include "data/datasources/local/sql_statement.h"
#include "data/repositories/row_mappers.h"

#include <SQLiteCpp/Statement.h>
#include <nlohmann/json.hpp>

namespace kelv {

namespace {

// The scope key of a per-kind preference: the prefix followed by the kind's enum name.
std::string scopeOf(std::string_view prefix, CategoryKind kind) {
  return std::string(prefix).append(enumName(kind));
}

// The table that holds the items of each kind; the line after the switch is reached only for a
// value outside the enum.
const char* tableOf(CategoryKind kind) {
  switch (kind) {
    case CategoryKind::live:
      return "channels";
    case CategoryKind::vod:
      return "vod_items";
    case CategoryKind::series:
      return "series";
  }
  return "channels";
}

}  // namespace

// Gives "channels:*:" followed by the category id, or "*" for all channels; this is the key of the
// manual channel order.
std::string ChannelRepositoryImpl::channelScope(const std::optional<std::string>& categoryId) {
  return "channels:*:" + categoryId.value_or("*");
}

std::string ChannelRepositoryImpl::channelPageSql(bool byCategory) {
  // The playlist condition holds for every row (a channel always has its
  // playlist) and lets a category page search idx_channels_playlist_cat.
  std::string text = "SELECT * FROM channels WHERE ";
  if (byCategory) text += "playlist_id IN (SELECT id FROM playlists) AND category_id = ? AND ";
  // The id last: pages never repeat or skip rows whose sort keys tie.
  text +=
      "hidden = 0 ORDER BY pinned DESC, channel_number IS NULL, channel_number, name, id LIMIT ? OFFSET ?";
  return text;
}

QCoro::Task<std::vector<Channel>> ChannelRepositoryImpl::getChannels(Page page,
                                                                     std::optional<std::string> categoryId,
                                                                     std::optional<std::string> profileId) {
  // A page of 1,000 rows over a large catalogue takes tens of milliseconds:
  // it runs on a reader, with the profile's manual order read alongside.
  return db_->read([page, categoryId = std::move(categoryId),
                    profileId = std::move(profileId)](SQLite::Database& conn) {
    std::vector<Channel> channels;
    {
      // Placeholders are positional: with a category it takes the first one, and limit and offset
      // follow.
      SQLite::Statement query(conn, channelPageSql(categoryId.has_value()));
      int index = 1;
      if (categoryId) query.bind(index++, *categoryId);
      // A negative limit or offset is clamped to 0; SQLite would read a negative LIMIT as no limit
      // at all.
      query.bind(index++, std::max<std::int64_t>(page.limit, 0));
      query.bind(index, std::max<std::int64_t>(page.offset, 0));
      while (query.executeStep()) channels.push_back(RowMappers::channel(query));
    }
    if (profileId) {
      // The manual order only rearranges the fetched page; listed channels on other pages stay
      // there.
      const auto order = loadList(conn, *profileId, channelScope(categoryId));
      if (!order.empty()) {
        return applyManualOrder(channels, order, [](const Channel& c) -> const std::string& { return c.id; });
      }
    }
    return channels;
  });
}

QCoro::Task<std::vector<Channel>> ChannelRepositoryImpl::getChannelsByIds(std::vector<std::string> ids) {
  return db_->read([ids = std::move(ids)](SQLite::Database& conn) {
    return sql::selectInIdOrder(conn, "channels", ids,
                                [](SQLite::Statement& row) { return RowMappers::channel(row); });
  });
}

// Runs directly on db_->db() inside the coroutine. Only channels of existing playlists count, and
// when several share the number, LIMIT 1 returns any one of them.
QCoro::Task<std::optional<Channel>> ChannelRepositoryImpl::getByNumber(std::int64_t number) {
  auto query = sql::prepare(db_->db(),
                            "SELECT * FROM channels WHERE playlist_id IN (SELECT id FROM playlists) "
                            "AND channel_number = ? LIMIT 1",
                            number);
  if (!query.executeStep()) co_return std::nullopt;
  co_return RowMappers::channel(query);
}

QCoro::Task<std::vector<ContentCategory>> ChannelRepositoryImpl::getCategories(CategoryKind kind) {
  return db_->read([kind](SQLite::Database& conn) {
    // Categories without a sort_index come after those with one; ties are broken by name, then id.
    auto query =
        sql::prepare(conn,
                     "SELECT * FROM categories WHERE playlist_id IN (SELECT id FROM playlists) AND kind = ? "
                     "ORDER BY sort_index IS NULL, sort_index, name, id",
                     enumName(kind));
    std::vector<ContentCategory> out;
    while (query.executeStep()) out.push_back(RowMappers::category(query));
    return out;
  });
}

QCoro::Task<std::map<std::string, std::int64_t>> ChannelRepositoryImpl::countByCategory(CategoryKind kind) {
  // A scan of the whole table (about 100 ms for 180,000 channels): on a reader.
  return db_->read([kind](SQLite::Database& conn) {
    // NULL category ids are counted under the empty string; for live channels, only visible ones
    // count.
    std::string text = "SELECT COALESCE(category_id, '') AS cid, COUNT(*) AS c FROM ";
    text += tableOf(kind);
    if (kind == CategoryKind::live) text += " WHERE hidden = 0";
    text += " GROUP BY cid";
    SQLite::Statement query(conn, text);
    std::map<std::string, std::int64_t> out;
    while (query.executeStep()) out[query.getColumn(0).getString()] = query.getColumn(1).getInt64();
    return out;
  });
}

QCoro::Task<std::vector<std::int64_t>> ChannelRepositoryImpl::countInCategories(
    CategoryKind kind, std::vector<std::pair<std::string, std::string>> categories) {
  // One lookup in the (playlist, category) index each: a few locked
  // categories cost far less than grouping the whole table by playlist too.
  return db_->read([kind, categories = std::move(categories)](SQLite::Database& conn) {
    std::string text = "SELECT COUNT(*) FROM ";
    text += tableOf(kind);
    text += " WHERE playlist_id = ? AND category_id = ?";
    if (kind == CategoryKind::live) text += " AND hidden = 0";
    SQLite::Statement query(conn, text);
    std::vector<std::int64_t> out;
    out.reserve(categories.size());
    for (const auto& [playlistId, categoryId] : categories) {
      // The one prepared statement is reset and rebound for each pair; a category with no match
      // yields 0.
      query.reset();
      query.bind(1, playlistId);
      query.bind(2, categoryId);
      out.push_back(query.executeStep() ? query.getColumn(0).getInt64() : 0);
    }
    return out;
  });
}

// Returns an empty list when no row exists. parse with exceptions off yields a discarded value on
// bad text; that value is not an array, so it counts as damaged.
std::vector<std::string> ChannelRepositoryImpl::loadList(SQLite::Database& conn, const std::string& profileId,
                                                         const std::string& scope) {
  auto query = sql::prepare(conn, "SELECT ordered_ids FROM sort_orders WHERE profile_id = ? AND scope = ?",
                            profileId, scope);
  std::vector<std::string> out;
  if (!query.executeStep()) return out;
  const auto json = nlohmann::json::parse(query.getColumn(0).getString(), nullptr, false);
  // A damaged preference must not lock the user out of the list it orders:
  // it reads as no preference, and the next save replaces it.
  bool damaged = !json.is_array();
  if (!damaged) {
    // Non-string elements are skipped and flagged, while the strings around them are still
    // collected and returned.
    for (const auto& element : json) {
      if (element.is_string()) {
        out.push_back(element.get<std::string>());
      } else {
        damaged = true;
      }
    }
  }
  if (damaged) {
    AppLogger::instance().warning(
        lcData(), QStringLiteral("ignored a damaged sort order: ") + QString::fromStdString(scope));
  }
  return out;
}

// An upsert: the row for the (profile_id, scope) pair is replaced whole by the new JSON array,
// which is serialized before the write is queued.
QCoro::Task<void> ChannelRepositoryImpl::saveList(std::string profileId, std::string scope,
                                                  std::vector<std::string> ids) {
  std::string text = nlohmann::json(ids).dump();
  return db_->write([profileId = std::move(profileId), scope = std::move(scope),
                     text = std::move(text)](SQLite::Database& conn) {
    sql::execute(conn,
                 "INSERT INTO sort_orders (profile_id, scope, ordered_ids) VALUES (?, ?, ?) "
                 "ON CONFLICT(profile_id, scope) DO UPDATE SET ordered_ids = excluded.ordered_ids",
                 profileId, scope, text);
  });
}

QCoro::Task<std::vector<std::string>> ChannelRepositoryImpl::getChannelOrder(std::string profileId,
                                                                             std::string scope) {
  // The scope is used exactly as given; channelScope builds the form that getChannels reads.
  co_return loadList(db_->db(), profileId, scope);
}

QCoro::Task<std::vector<std::string>> ChannelRepositoryImpl::getCategoryOrder(std::string profileId,
                                                                              CategoryKind kind) {
  co_return loadList(db_->db(), profileId, scopeOf("categories:", kind));
}

QCoro::Task<void> ChannelRepositoryImpl::saveCategoryOrder(std::string profileId, CategoryKind kind,
                                                           std::vector<std::string> categoryIds) {
  return saveList(std::move(profileId), scopeOf("categories:", kind), std::move(categoryIds));
}

QCoro::Task<std::set<std::string>> ChannelRepositoryImpl::getHiddenCategories(std::string profileId,
                                                                              CategoryKind kind) {
  auto list = loadList(db_->db(), profileId, scopeOf("hidden-categories:", kind));
  // Duplicate ids in the stored list collapse into one.
  co_return std::set<std::string>(list.begin(), list.end());
}

QCoro::Task<void> ChannelRepositoryImpl::saveHiddenCategories(std::string profileId, CategoryKind kind,
                                                              std::set<std::string> categoryIds) {
  return saveList(std::move(profileId), scopeOf("hidden-categories:", kind),
                  std::vector<std::string>(categoryIds.begin(), categoryIds.end()));
}

// Stored as a one-element list holding the mode's enum name; with no row, the result is provider,
// which is also what enumFromName is given as its default.
QCoro::Task<CategorySortMode> ChannelRepositoryImpl::getCategorySortMode(std::string profileId,
                                                                         CategoryKind kind) {
  const auto list = loadList(db_->db(), profileId, scopeOf("category-sort:", kind));
  if (list.empty()) co_return CategorySortMode::provider;
  co_return enumFromName(list.front(), CategorySortMode::provider);
}

QCoro::Task<void> ChannelRepositoryImpl::saveCategorySortMode(std::string profileId, CategoryKind kind,
                                                              CategorySortMode mode) {
  return saveList(std::move(profileId), scopeOf("category-sort:", kind), {std::string(enumName(mode))});
}

namespace {

// Binds value and then channelId to the statement's two placeholders, in that order; an unknown id
// changes no row.
QCoro::Task<void> setFlag(AppDatabase& db, const char* statement, std::string channelId, bool value) {
  return db.write([statement, channelId = std::move(channelId), value](SQLite::Database& conn) {
    sql::execute(conn, statement, value, channelId);
  });
}

}  // namespace

QCoro::Task<void> ChannelRepositoryImpl::setHidden(std::string channelId, bool hidden) {
  return setFlag(*db_, "UPDATE channels SET hidden = ? WHERE id = ?", std::move(channelId), hidden);
}

QCoro::Task<void> ChannelRepositoryImpl::setPinned(std::string channelId, bool pinned) {
  return setFlag(*db_, "UPDATE channels SET pinned = ? WHERE id = ?", std::move(channelId), pinned);
}

}  // namespace kelv
