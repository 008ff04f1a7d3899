/*
 * Serves VodRepository's movie, series, season and episode queries from the shared SQLite
 * database, mapping each row through RowMappers. Offset pages build their statement with pageSql
 * and bind it in pageOf, while keyset pages take their ordered ids from vodPageIds and then read
 * the rows through sql::selectInIdOrder. Single lookups go through firstRow and per-series lists
 * through allRows. Each coroutine does its database work and co_returns the result directly.
 */
#include "data/repositories/vod_repository_impl.h"

#include "data/datasources/local/sql_id_list.h"
#include "data/datasources/local/sql_statement.h"
#include "data/repositories/row_mappers.h"
#include "data/repositories/vod_page_ids.h"

namespace kelv {

namespace {

// The id last: pages never repeat or skip rows whose sort keys tie.
const char* orderBy(VodSort sort) {
  // Each keyed order puts rows without a key last and breaks ties by norm_title then id; for
  // example, two films added at the same time follow their titles, and two with equal titles
  // follow their ids.
  switch (sort) {
    case VodSort::recent:
      return "added_at DESC NULLS LAST, norm_title, id";
    case VodSort::nameAsc:
      return "norm_title, id";
    case VodSort::year:
      return "year DESC NULLS LAST, norm_title, id";
    case VodSort::rating:
      return "rating DESC NULLS LAST, norm_title, id";
  }
  // Reached only for a value outside the listed enumerators, which falls back to the title order.
  return "norm_title, id";
}

// Placeholders are bound in the order pageSql writes them: the category first when present, then
// limit, then offset. Negative values clamp to 0, so a limit of -5 gives an empty page and an
// offset of -10 starts at the first row.
template <class Map>
auto pageOf(SQLite::Database& db, std::string_view table, const Page& page,
            const std::optional<std::string>& categoryId, VodSort sort, Map map) {
  SQLite::Statement query(db, VodRepositoryImpl::pageSql(table, sort, categoryId.has_value()));
  int index = 1;
  if (categoryId) query.bind(index++, *categoryId);
  query.bind(index++, std::max<std::int64_t>(page.limit, 0));
  query.bind(index, std::max<std::int64_t>(page.offset, 0));
  std::vector<decltype(map(query))> out;
  while (query.executeStep()) out.push_back(map(query));
  return out;
}

// Maps only the first row the statement yields; none when it yields no row.
template <class Map>
auto firstRow(SQLite::Database& db, const char* statement, const std::string& key, Map map)
    -> std::optional<decltype(map(std::declval<SQLite::Statement&>()))> {
  auto query = sql::prepare(db, statement, key);
  if (!query.executeStep()) return std::nullopt;
  return map(query);
}

template <class Map>
auto allRows(SQLite::Database& db, const char* statement, const std::string& key, Map map) {
  auto query = sql::prepare(db, statement, key);
  std::vector<decltype(map(query))> out;
  while (query.executeStep()) out.push_back(map(query));
  return out;
}

// Plain functions passed as the Map argument of the helpers above and of sql::selectInIdOrder.
VodItem movieOf(SQLite::Statement& row) { return RowMappers::vod(row); }
Series seriesOf(SQLite::Statement& row) { return RowMappers::series(row); }
Episode episodeOf(SQLite::Statement& row) { return RowMappers::episode(row); }

}  // namespace

// For example, ("series", VodSort::rating, true) gives "SELECT * FROM series WHERE playlist_id IN
// (SELECT id FROM playlists) AND category_id = ? ORDER BY rating DESC NULLS LAST, norm_title, id
// LIMIT ? OFFSET ?".
std::string VodRepositoryImpl::pageSql(std::string_view table, VodSort sort, bool byCategory) {
  std::string text = "SELECT * FROM ";
  text.append(table);
  // The playlist condition holds for every row and lets a category page
  // search the (playlist_id, category_id) index.
  if (byCategory) text += " WHERE playlist_id IN (SELECT id FROM playlists) AND category_id = ?";
  text.append(" ORDER BY ").append(orderBy(sort)).append(" LIMIT ? OFFSET ?");
  return text;
}

QCoro::Task<std::vector<VodItem>> VodRepositoryImpl::getMovies(Page page,
                                                               std::optional<std::string> categoryId,
                                                               VodSort sort) {
  co_return pageOf(db_->db(), "vod_items", page, categoryId, sort, movieOf);
}

// Takes sort before categoryId, the reverse of getMovies, and passes them to pageOf in pageOf's
// own order.
QCoro::Task<std::vector<Series>> VodRepositoryImpl::getSeries(Page page, VodSort sort,
                                                              std::optional<std::string> categoryId) {
  co_return pageOf(db_->db(), "series", page, categoryId, sort, seriesOf);
}

// The page order comes from vodPageIds, which returns no ids when the limit is not positive or
// when afterId names no stored row.
QCoro::Task<std::vector<VodItem>> VodRepositoryImpl::getMoviesPage(VodPageQuery query) {
  co_return sql::selectInIdOrder(db_->db(), "vod_items", vodPageIds(db_->db(), VodTable::movies, query),
                                 movieOf);
}

QCoro::Task<std::vector<Series>> VodRepositoryImpl::getSeriesPage(VodPageQuery query) {
  co_return sql::selectInIdOrder(db_->db(), "series", vodPageIds(db_->db(), VodTable::series, query),
                                 seriesOf);
}

QCoro::Task<std::optional<VodItem>> VodRepositoryImpl::getMovie(std::string id) {
  co_return firstRow(db_->db(), "SELECT * FROM vod_items WHERE id = ?", id, movieOf);
}

QCoro::Task<std::vector<VodItem>> VodRepositoryImpl::getMoviesByIds(std::vector<std::string> ids) {
  co_return sql::selectInIdOrder(db_->db(), "vod_items", ids, movieOf);
}

QCoro::Task<std::optional<Series>> VodRepositoryImpl::getSeriesById(std::string id) {
  co_return firstRow(db_->db(), "SELECT * FROM series WHERE id = ?", id, seriesOf);
}

QCoro::Task<std::vector<Series>> VodRepositoryImpl::getSeriesByIds(std::vector<std::string> ids) {
  co_return sql::selectInIdOrder(db_->db(), "series", ids, seriesOf);
}

QCoro::Task<std::vector<Season>> VodRepositoryImpl::getSeasons(std::string seriesId) {
  co_return allRows(db_->db(), "SELECT * FROM seasons WHERE series_id = ? ORDER BY number", seriesId,
                    [](SQLite::Statement& row) { return RowMappers::season(row); });
}

// Here id only orders episodes that share both a season number and an episode number.
QCoro::Task<std::vector<Episode>> VodRepositoryImpl::getEpisodes(std::string seriesId) {
  co_return allRows(db_->db(),
                    "SELECT * FROM episodes WHERE series_id = ? ORDER BY season_number, episode_number, id",
                    seriesId, episodeOf);
}

QCoro::Task<std::optional<Episode>> VodRepositoryImpl::getEpisode(std::string id) {
  co_return firstRow(db_->db(), "SELECT * FROM episodes WHERE id = ?", id, episodeOf);
}

// The season number is bound twice because it fills two placeholders. From S2E5, episodes S2E7 and
// S3E1 both qualify, and S2E7 is returned because the order takes the lower season first; gaps in
// numbering are skipped, and the last episode gives none.
QCoro::Task<std::optional<Episode>> VodRepositoryImpl::getNextEpisode(Episode current) {
  auto query =
      sql::prepare(db_->db(),
                   "SELECT * FROM episodes WHERE series_id = ? AND (season_number > ? OR "
                   "(season_number = ? AND episode_number > ?)) "
                   "ORDER BY season_number, episode_number, id LIMIT 1",
                   current.seriesId, current.seasonNumber, current.seasonNumber, current.episodeNumber);
  if (!query.executeStep()) co_return std::nullopt;
  co_return episodeOf(query);
}

}  // namespace kelv
