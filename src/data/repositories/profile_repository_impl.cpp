#include "data/repositories/profile_repository_impl.h"

#include "data/datasources/local/sql_statement.h"
#include "data/repositories/row_mappers.h"

#include <nlohmann/json.hpp>

namespace kelv {

QCoro::Task<std::vector<Profile>> ProfileRepositoryImpl::getProfiles() {
  SQLite::Statement query(db_->db(), "SELECT * FROM profiles ORDER BY created_at ASC, rowid");
  std::vector<Profile> out;
  while (query.executeStep()) out.push_back(RowMappers::profile(query));
  co_return out;
}

QCoro::Task<std::optional<Profile>> ProfileRepositoryImpl::getProfile(std::string id) {
  auto query = sql::prepare(db_->db(), "SELECT * FROM profiles WHERE id = ?", id);
  if (!query.executeStep()) co_return std::nullopt;
  co_return RowMappers::profile(query);
}

QCoro::Task<void> ProfileRepositoryImpl::saveProfile(Profile p) {
  const std::int64_t createdAt = epochMs(p.createdAt ? *p.createdAt : now_());
  std::string style = p.subtitleStyle.toJson().dump();
  return db_->write([p = std::move(p), createdAt, style = std::move(style)](SQLite::Database& conn) {
    // An update in place, never a replace: a REPLACE would delete the row and
    // with it, through the cascade, the profile's favourites and history.
    // created_at keeps its first value so the profile order never changes.
    sql::execute(
        conn,
        "INSERT INTO profiles (id, name, avatar_index, pin_hash, is_kids, created_at, audio_language, "
        "subtitle_language, subtitle_style) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(id) DO UPDATE SET name = excluded.name, avatar_index = excluded.avatar_index, "
        "pin_hash = excluded.pin_hash, is_kids = excluded.is_kids, "
        "audio_language = excluded.audio_language, subtitle_language = excluded.subtitle_language, "
        "subtitle_style = excluded.subtitle_style",
        p.id, p.name, p.avatarIndex, p.pinHash, p.isKids, createdAt, p.audioLanguage, p.subtitleLanguage,
        style);
  });
}

QCoro::Task<void> ProfileRepositoryImpl::deleteProfile(std::string id) {
  return db_->write([id = std::move(id)](SQLite::Database& conn) {
    // The cascade takes favourites, groups and history; the preferences and
    // searches carry no foreign key, and the user was told they go too.
    sql::execute(conn, "DELETE FROM profiles WHERE id = ?", id);
    sql::execute(conn, "DELETE FROM sort_orders WHERE profile_id = ?", id);
    sql::execute(conn, "DELETE FROM recent_searches WHERE profile_id = ?", id);
  });
}

}  // namespace kelv
