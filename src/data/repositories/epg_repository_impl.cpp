/*
 * Reads guide programmes from the epg_programs table in two ways: one channel's programmes
 * overlapping a time window, or, for many channels at once, the programme on air now and the first
 * one starting after it. getPrograms steps a statement on db_->db() inside the coroutine.
 * getNowNextBatch packs its work into a job that db_->read runs with the connection it passes in.
 * The chunk helper splices the ids between kNowNextHead and kNowNextTail.
 */
#include "data/repositories/epg_repository_impl.h"

#include "data/datasources/local/sql_id_list.h"
#include "data/datasources/local/sql_statement.h"
#include "data/repositories/row_mappers.h"

#include <chrono>

namespace kelv {

namespace {

// Now/next looks no further ahead than this.
constexpr std::chrono::milliseconds kNextHorizon = std::chrono::hours(12);

}  // namespace

QCoro::Task<std::vector<EpgProgram>> EpgRepositoryImpl::getPrograms(std::string tvgId, UtcTime from,
                                                                    UtcTime to) {
  // The overlap test keeps a programme only if it ends after `from` and starts before `to`, so
  // 10:00–11:00 is left out of an 11:00–12:00 window.
  auto query = sql::prepare(db_->db(),
                            "SELECT * FROM epg_programs WHERE tvg_id = ? AND end_utc > ? AND start_utc < ? "
                            "ORDER BY start_utc, playlist_id",
                            tvgId, epochMs(from), epochMs(to));
  std::vector<EpgProgram> out;
  while (query.executeStep()) out.push_back(RowMappers::epgProgram(query));
  co_return out;
}

QCoro::Task<std::map<std::string, NowNext>> EpgRepositoryImpl::getNowNextBatch(
    std::vector<std::string> tvgIds, UtcTime now) {
  // An empty id list returns an empty map without queuing a read job.
  if (tvgIds.empty()) co_return std::map<std::string, NowNext>{};
  // A thousand listed channels read a few thousand programmes: on a reader.
  auto job = [tvgIds = std::move(tvgIds), now](SQLite::Database& conn) {
    std::map<std::string, NowNext> result;
    const std::int64_t nowMs = epochMs(now);
    // Upcoming programmes must start before now plus 12 hours; at 20:00 a programme starting at
    // 09:00 next day is not read.
    const std::int64_t horizonMs = nowMs + kNextHorizon.count();
    const auto ids = sql::distinctIds(tvgIds);
    sql::forEachChunk(
        conn, kNowNextHead, kNowNextTail, ids,
        [&](SQLite::Statement& query, int next) {
          // `next` is the first index after the chunk's id placeholders, so nowMs and horizonMs
          // fill the tail's two "?".
          query.bind(next, nowMs);
          query.bind(next + 1, horizonMs);
        },
        [&](SQLite::Statement& row) {
          EpgProgram program = RowMappers::epgProgram(row);
          const bool onAir = program.startUtc <= now && now < program.endUtc;
          if (!onAir && program.startUtc <= now) return;
          // A channel gets a map entry only when it has an on-air or upcoming row; channels with
          // neither are absent from the result.
          NowNext& entry = result[program.channelTvgId];
          if (onAir) {
            // Rows come by start: with overlapping data the latest on-air start wins.
            entry.now = std::move(program);
          } else if (!entry.next) {
            // Rows arrive by tvg_id then start_utc, so the first future row is the earliest: 21:00
            // is kept over 22:00.
            entry.next = std::move(program);
          }
        });
    return result;
  };
  co_return co_await db_->read(std::move(job));
}

}  // namespace kelv
