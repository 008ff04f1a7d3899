#include "data/repositories/playlist_repository_impl.h"

#include "data/datasources/local/database_health.h"
#include "data/datasources/local/lost_episodes.h"
#include "data/datasources/local/lost_names.h"
#include "data/datasources/local/not_updated_lists.h"
#include "data/datasources/local/sql_statement.h"
#include "data/repositories/row_mappers.h"

#include <SQLiteCpp/Exception.h>

namespace kelv {

namespace {

// Each playlist row with the lists its last refresh could not fetch, or
// without them.
std::string selectPlaylists(std::string_view rest, bool withLists) {
  if (!withLists) return "SELECT p.*, NULL AS not_updated FROM playlists p " + std::string(rest);
  return "SELECT p.*, s.value AS not_updated FROM playlists p LEFT JOIN settings s ON s.key = '" +
         std::string(NotUpdatedLists::kKeyPrefix) + "' || p.id " + std::string(rest);
}

Playlist playlistOf(SQLite::Statement& row) {
  Playlist p = RowMappers::playlist(row);
  const SQLite::Column lists = row.getColumn("not_updated");
  if (!lists.isNull()) p.notUpdated = NotUpdatedLists::decode(lists.getString());
  return p;
}

// The playlists `rest` selects (`id` its one parameter, if any). A damaged
// page of the settings costs only the lists stored on it: where it stops the
// join, the playlists are read alone and each one's lists apart.
std::vector<Playlist> readPlaylists(SQLite::Database& conn, std::string_view rest, const std::string* id) {
  const auto read = [&](bool withLists) {
    SQLite::Statement query(conn, selectPlaylists(rest, withLists));
    if (id) query.bind(1, *id);
    std::vector<Playlist> out;
    while (query.executeStep()) out.push_back(playlistOf(query));
    return out;
  };
  try {
    return read(true);
  } catch (const SQLite::Exception& e) {
    if (!DatabaseHealth::isDamage(e)) throw;
  }
  std::vector<Playlist> out = read(false);
  for (Playlist& p : out) {
    try {
      auto lists = sql::prepare(conn, "SELECT value FROM settings WHERE key = ?", NotUpdatedLists::key(p.id));
      if (lists.executeStep()) p.notUpdated = NotUpdatedLists::decode(lists.getColumn(0).getString());
    } catch (const SQLite::Exception& e) {
      if (!DatabaseHealth::isDamage(e)) throw;
    }
  }
  return out;
}

}  // namespace

QCoro::Task<std::vector<Playlist>> PlaylistRepositoryImpl::getPlaylists() {
  co_return readPlaylists(db_->db(), "ORDER BY p.priority ASC, p.name ASC, p.id", nullptr);
}

QCoro::Task<std::optional<Playlist>> PlaylistRepositoryImpl::getPlaylist(std::string id) {
  auto found = readPlaylists(db_->db(), "WHERE p.id = ?", &id);
  if (found.empty()) co_return std::nullopt;
  co_return std::move(found.front());
}

QCoro::Task<void> PlaylistRepositoryImpl::savePlaylist(Playlist p) {
  return db_->write([p = std::move(p)](SQLite::Database& conn) {
    // An update in place, never a replace: a REPLACE would delete the row and
    // with it, through the cascade, the playlist's whole catalogue.
    sql::execute(
        conn,
        "INSERT INTO playlists (id, name, source_type, url, username, epg_url, logo_url, enabled, priority, "
        "refresh_interval, last_updated, health, live_count, vod_count, series_count, user_agent) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(id) DO UPDATE SET name = excluded.name, url = excluded.url, "
        "username = excluded.username, epg_url = excluded.epg_url, logo_url = excluded.logo_url, "
        "enabled = excluded.enabled, priority = excluded.priority, "
        "refresh_interval = excluded.refresh_interval, last_updated = excluded.last_updated, "
        "health = excluded.health, live_count = excluded.live_count, vod_count = excluded.vod_count, "
        "series_count = excluded.series_count, user_agent = excluded.user_agent",
        p.id, p.name, enumName(p.sourceType), p.url, p.username, p.epgUrl, p.logoUrl, p.enabled, p.priority,
        enumName(p.refreshInterval),
        p.lastUpdated ? std::optional<std::int64_t>(epochMs(*p.lastUpdated)) : std::nullopt,
        enumName(p.health), p.liveCount, p.vodCount, p.seriesCount, p.userAgent);
  });
}

QCoro::Task<void> PlaylistRepositoryImpl::deletePlaylist(std::string id) {
  // A named job and task: GCC 12 destroys a capturing lambda twice when it
  // is built inside a co_await expression.
  auto job = [id](SQLite::Database& conn) {
    sql::execute(conn, "DELETE FROM playlists WHERE id = ?", id);
    // The guide tables carry no foreign key: they go explicitly.
    sql::execute(conn, "DELETE FROM epg_programs WHERE playlist_id = ?", id);
    sql::execute(conn, "DELETE FROM epg_meta WHERE playlist_id = ?", id);
  };
  auto removal = db_->write(std::move(job));
  co_await std::move(removal);
  // Apart: where a damaged page of the settings stops it (the delete, or the
  // commit after it), the notes stay there unread and the playlist still goes.
  auto forgetLists = [id](SQLite::Database& conn) {
    NotUpdatedLists::store(conn, id, {});
    LostEpisodes::store(conn, id, {});
    LostNames::forget(conn, id);
  };
  auto lists = db_->write(std::move(forgetLists));
  try {
    co_await std::move(lists);
  } catch (const SQLite::Exception& e) {
    if (!DatabaseHealth::isDamage(e)) throw;
  }
  // Only after the commit: a failed delete keeps the password of the kept playlist.
  auto forget = secrets_->remove(std::move(id));
  co_await std::move(forget);
}

QCoro::Task<void> PlaylistRepositoryImpl::updateHealth(std::string id, PlaylistHealth health) {
  return db_->write([id = std::move(id), health](SQLite::Database& conn) {
    sql::execute(conn, "UPDATE playlists SET health = ? WHERE id = ?", enumName(health), id);
  });
}

QCoro::Task<std::optional<std::string>> PlaylistRepositoryImpl::getSecret(std::string id) {
  return secrets_->read(std::move(id));
}

QCoro::Task<void> PlaylistRepositoryImpl::saveSecret(std::string id, std::string password) {
  return secrets_->write(std::move(id), std::move(password));
}

}  // namespace kelv
