/*
 * Stores each profile's favourites, playback positions, custom groups and recent searches in
 * SQLite. Reads prepare a statement on db_->db() and turn its rows into domain values through
 * RowMappers inside the coroutine. Every change runs as a job through db_->write. writeRef serves
 * the writes whose parameters are a key, a content type name, a content id and sometimes a time.
 * Sort indexes are read and used inside the same write job, and searches that differ only in
 * letter case are merged both when stored and when listed.
 */
#include "data/repositories/library_repository_impl.h"

#include "data/datasources/local/lost_names.h"
#include "data/datasources/local/sql_statement.h"
#include "data/repositories/row_mappers.h"

#include <QString>
#include <QUuid>

#include <unordered_set>

namespace kelv {

namespace {

// Twenty continue-watching rows; 25 searches are stored per profile, but at most 10 distinct ones
// are shown.
constexpr std::int64_t kContinueWatchingLimit = 20;
constexpr std::int64_t kRecentSearchesKept = 25;
constexpr std::int64_t kRecentSearchesShown = 10;

// Searches that differ only in letter case are one search, in any script.
std::string caseFolded(const std::string& query) {
  // Qt's full case folding makes "News", "NEWS" and "news" compare equal.
  return QString::fromStdString(query).toCaseFolded().toStdString();
}

// Content types are stored as their enum name text, the same form every content_type comparison
// below binds.
std::string typeName(const ContentRef& ref) { return std::string(enumName(ref.type)); }

// Steps the statement to its end and maps each row; a query with no rows gives an empty vector.
template <class T, class Map>
std::vector<T> mapAll(SQLite::Statement& query, Map map) {
  std::vector<T> out;
  while (query.executeStep()) out.push_back(map(query));
  return out;
}

}  // namespace

QCoro::Task<void> LibraryRepositoryImpl::writeRef(std::string statement, std::string key, ContentRef ref,
                                                  std::optional<std::int64_t> time) {
  // The bind order is key, type name, content id, then the time only when given, so a statement
  // needs three "?" without a time and four with one.
  return db_->write([statement = std::move(statement), key = std::move(key), ref = std::move(ref),
                     time](SQLite::Database& conn) {
    if (time) {
      sql::execute(conn, statement, key, typeName(ref), ref.contentId, *time);
    } else {
      sql::execute(conn, statement, key, typeName(ref), ref.contentId);
    }
  });
}

// Favourites

QCoro::Task<std::vector<Favorite>> LibraryRepositoryImpl::getFavorites(std::string profileId,
                                                                       std::optional<ContentType> type) {
  // rowid last: items added in the same millisecond keep a stable order.
  auto query =
      type ? sql::prepare(db_->db(),
                          "SELECT * FROM favorites WHERE profile_id = ? AND content_type = ? "
                          "ORDER BY added_at DESC, rowid DESC",
                          profileId, enumName(*type))
           : sql::prepare(db_->db(),
                          "SELECT * FROM favorites WHERE profile_id = ? ORDER BY added_at DESC, rowid DESC",
                          profileId);
  co_return mapAll<Favorite>(query, [](SQLite::Statement& row) { return RowMappers::favorite(row); });
}

QCoro::Task<void> LibraryRepositoryImpl::addFavorite(std::string profileId, ContentRef ref) {
  // The time is read at the call, before the job is queued; if the insert breaks a constraint, OR
  // IGNORE drops it and leaves any existing row and its added_at unchanged.
  return writeRef(
      "INSERT OR IGNORE INTO favorites (profile_id, content_type, content_id, added_at) VALUES (?, ?, ?, ?)",
      std::move(profileId), std::move(ref), epochMs(now_()));
}

QCoro::Task<void> LibraryRepositoryImpl::removeFavorite(std::string profileId, ContentRef ref) {
  // No time: this DELETE has exactly the three placeholders writeRef binds.
  return writeRef("DELETE FROM favorites WHERE profile_id = ? AND content_type = ? AND content_id = ?",
                  std::move(profileId), std::move(ref));
}

QCoro::Task<bool> LibraryRepositoryImpl::isFavorite(std::string profileId, ContentRef ref) {
  auto query = sql::prepare(
      db_->db(), "SELECT 1 FROM favorites WHERE profile_id = ? AND content_type = ? AND content_id = ?",
      profileId, typeName(ref), ref.contentId);
  // True when at least one row matches, false otherwise.
  co_return query.executeStep();
}

// Playback entries

QCoro::Task<void> LibraryRepositoryImpl::savePlayback(PlaybackEntry entry) {
  // The upsert is keyed on profile, type and content id, so saving the same item again overwrites
  // its time, position, duration and finished flag instead of adding a row.
  return db_->write([entry = std::move(entry)](SQLite::Database& conn) {
    sql::execute(
        conn,
        "INSERT INTO playback_entries (profile_id, content_type, content_id, watched_at, position_seconds, "
        "duration_seconds, finished) VALUES (?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(profile_id, content_type, content_id) DO UPDATE SET "
        "watched_at = excluded.watched_at, position_seconds = excluded.position_seconds, "
        "duration_seconds = excluded.duration_seconds, finished = excluded.finished",
        entry.profileId, typeName(entry.ref), entry.ref.contentId, epochMs(entry.watchedAt),
        entry.positionSeconds, entry.durationSeconds, entry.finished);
  });
}

QCoro::Task<std::optional<PlaybackEntry>> LibraryRepositoryImpl::getEntry(std::string profileId,
                                                                          ContentRef ref) {
  auto query = sql::prepare(
      db_->db(),
      "SELECT * FROM playback_entries WHERE profile_id = ? AND content_type = ? AND content_id = ?",
      profileId, typeName(ref), ref.contentId);
  // An item never played yields nullopt.
  if (!query.executeStep()) co_return std::nullopt;
  co_return RowMappers::playback(query);
}

QCoro::Task<std::vector<PlaybackEntry>> LibraryRepositoryImpl::getHistory(std::string profileId,
                                                                          std::int64_t limit) {
  // A negative limit becomes 0, giving no rows; SQLite reads a negative LIMIT as no limit, so a
  // value of -5 would otherwise return the whole history.
  auto query = sql::prepare(
      db_->db(), "SELECT * FROM playback_entries WHERE profile_id = ? ORDER BY watched_at DESC LIMIT ?",
      profileId, std::max<std::int64_t>(limit, 0));
  co_return mapAll<PlaybackEntry>(query, [](SQLite::Statement& row) { return RowMappers::playback(row); });
}

QCoro::Task<std::vector<PlaybackEntry>> LibraryRepositoryImpl::getContinueWatching(std::string profileId) {
  // Returns at most kContinueWatchingLimit (20) rows.
  auto query = sql::prepare(db_->db(), kContinueWatchingSql, profileId, kContinueWatchingLimit);
  co_return mapAll<PlaybackEntry>(query, [](SQLite::Statement& row) { return RowMappers::playback(row); });
}

// Custom groups

QCoro::Task<std::vector<CustomGroup>> LibraryRepositoryImpl::getGroups(std::string profileId) {
  // An item kept for a row that was lost names nothing, and is shown nowhere.
  auto query =
      sql::prepare(db_->db(),
                   "SELECT g.*, (SELECT COUNT(*) FROM custom_group_items i WHERE i.group_id = g.id "
                   "AND substr(i.content_id, 1, length(?2)) <> ?2) AS item_count FROM custom_groups g "
                   "WHERE g.profile_id = ?1 ORDER BY g.sort_index, g.rowid",
                   profileId, std::string(LostNames::kLostIdPrefix));
  // Numbered parameters let the lost-id prefix be bound once as ?2 and used twice. substr compares
  // each content_id's first length(?2) characters with the prefix, so prefixed items are left out
  // of item_count, which the mapper reads by column name.
  co_return mapAll<CustomGroup>(query, [](SQLite::Statement& row) {
    return RowMappers::group(row, row.getColumn("item_count").getInt64());
  });
}

QCoro::Task<CustomGroup> LibraryRepositoryImpl::createGroup(std::string profileId, std::string name) {
  // The id is a fresh UUID without braces, made before the job, so the returned group carries the
  // same id as the stored row.
  CustomGroup group{QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), std::move(name), 0};
  // Reading the last index and inserting in one job: two creations never share an index.
  return db_->write([profileId = std::move(profileId), group = std::move(group)](SQLite::Database& conn) {
    auto last = sql::prepare(
        conn, "SELECT COALESCE(MAX(sort_index), -1) m FROM custom_groups WHERE profile_id = ?", profileId);
    // COALESCE turns "no groups yet" into -1, so the first group gets sort index 0; with indexes 0
    // to 3 taken, the next gets 4.
    last.executeStep();
    sql::execute(conn, "INSERT INTO custom_groups (id, profile_id, name, sort_index) VALUES (?, ?, ?, ?)",
                 group.id, profileId, group.name, last.getColumn(0).getInt64() + 1);
    return group;
  });
}

QCoro::Task<void> LibraryRepositoryImpl::renameGroup(std::string groupId, std::string name) {
  return db_->write([groupId = std::move(groupId), name = std::move(name)](SQLite::Database& conn) {
    sql::execute(conn, "UPDATE custom_groups SET name = ? WHERE id = ?", name, groupId);
  });
}

QCoro::Task<void> LibraryRepositoryImpl::deleteGroup(std::string groupId) {
  return db_->write([groupId = std::move(groupId)](SQLite::Database& conn) {
    sql::execute(conn, "DELETE FROM custom_groups WHERE id = ?", groupId);
  });
}

QCoro::Task<std::vector<ContentRef>> LibraryRepositoryImpl::getGroupItems(std::string groupId) {
  auto query = sql::prepare(
      db_->db(),
      "SELECT content_type, content_id FROM custom_group_items WHERE group_id = ? ORDER BY sort_index",
      groupId);
  // The mapper receives only the two selected columns, content_type and content_id.
  co_return mapAll<ContentRef>(query, [](SQLite::Statement& row) { return RowMappers::contentRef(row); });
}

QCoro::Task<void> LibraryRepositoryImpl::addToGroup(std::string groupId, ContentRef ref) {
  return db_->write([groupId = std::move(groupId), ref = std::move(ref)](SQLite::Database& conn) {
    // Same MAX + 1 scheme as createGroup, counted per group rather than per profile, inside the
    // same job as the insert.
    auto last = sql::prepare(
        conn, "SELECT COALESCE(MAX(sort_index), -1) m FROM custom_group_items WHERE group_id = ?", groupId);
    last.executeStep();
    sql::execute(conn,
                 "INSERT OR IGNORE INTO custom_group_items (group_id, content_type, content_id, sort_index) "
                 "VALUES (?, ?, ?, ?)",
                 groupId, typeName(ref), ref.contentId, last.getColumn(0).getInt64() + 1);
  });
}

QCoro::Task<void> LibraryRepositoryImpl::removeFromGroup(std::string groupId, ContentRef ref) {
  return writeRef("DELETE FROM custom_group_items WHERE group_id = ? AND content_type = ? AND content_id = ?",
                  std::move(groupId), std::move(ref));
}

// Recent searches

QCoro::Task<void> LibraryRepositoryImpl::addRecentSearch(std::string profileId, std::string query) {
  const std::int64_t at = epochMs(now_());
  return db_->write([profileId = std::move(profileId), query = std::move(query), at](SQLite::Database& conn) {
    // The newest spelling replaces the others of the same search.
    auto stored = sql::prepare(conn, "SELECT query FROM recent_searches WHERE profile_id = ?", profileId);
    std::vector<std::string> spellings;
    // The new query is folded once and compared with each stored spelling's fold.
    const std::string folded = caseFolded(query);
    while (stored.executeStep()) {
      std::string each = stored.getColumn(0).getString();
      // The exact spelling is not collected because the upsert below refreshes it in place. For
      // example, with "news" and "NEWS" stored and "News" searched, both old rows are deleted and
      // "News" is inserted.
      if (each != query && caseFolded(each) == folded) spellings.push_back(std::move(each));
    }
    // The read statement is reset before the deletes change the table it was stepping through.
    stored.reset();
    for (const std::string& each : spellings) {
      sql::execute(conn, "DELETE FROM recent_searches WHERE profile_id = ? AND query = ?", profileId, each);
    }
    // Searching the same text again only moves its searched_at forward.
    sql::execute(conn,
                 "INSERT INTO recent_searches (profile_id, query, searched_at) VALUES (?, ?, ?) "
                 "ON CONFLICT(profile_id, query) DO UPDATE SET searched_at = excluded.searched_at",
                 profileId, query, at);
    // Keeps the 25 newest rows per profile, and rowid breaks ties within a millisecond; a 26th
    // search drops the oldest.
    sql::execute(conn,
                 "DELETE FROM recent_searches WHERE profile_id = ? AND query NOT IN (SELECT query FROM "
                 "recent_searches WHERE profile_id = ? ORDER BY searched_at DESC, rowid DESC LIMIT ?)",
                 profileId, profileId, kRecentSearchesKept);
  });
}

QCoro::Task<std::vector<std::string>> LibraryRepositoryImpl::getRecentSearches(std::string profileId) {
  // Stored before spellings were merged, the same search in several cases
  // shows once, as last typed.
  auto query = sql::prepare(db_->db(),
                            "SELECT query FROM recent_searches WHERE profile_id = ? "
                            "ORDER BY searched_at DESC, rowid DESC LIMIT ?",
                            profileId, kRecentSearchesKept);
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  // Up to 25 rows are read because skipped case duplicates can mean ten distinct searches need
  // more than ten rows.
  while (query.executeStep() && std::ssize(out) < kRecentSearchesShown) {
    std::string each = query.getColumn(0).getString();
    // Rows come newest first, so the spelling kept is the most recent one, and older spellings of
    // the same fold are skipped.
    if (seen.insert(caseFolded(each)).second) out.push_back(std::move(each));
  }
  co_return out;
}

}  // namespace kelv
