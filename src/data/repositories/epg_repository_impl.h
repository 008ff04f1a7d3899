/*
 * Declares the SQLite-backed EPG repository over a shared AppDatabase. The now/next SQL is public
 * as a head and a tail, so a chunk of "?" id placeholders can sit between them, and the tail's
 * last two "?" take now and the look-ahead horizon.
 */
#pragma once

#include "data/datasources/local/app_database.h"
#include "domain/repositories/epg_repository.h"

#include <memory>

namespace kelv {

class EpgRepositoryImpl final : public EpgRepository {
 public:
  // The now/next statement around one chunk of "?" (its plan is tested).
  static constexpr const char* kNowNextHead = "SELECT * FROM epg_programs WHERE tvg_id IN (";
  static constexpr const char* kNowNextTail =
      ") AND end_utc > ? AND start_utc < ? ORDER BY tvg_id, start_utc";

  explicit EpgRepositoryImpl(std::shared_ptr<AppDatabase> db) : db_(std::move(db)) {}

  QCoro::Task<std::vector<EpgProgram>> getPrograms(std::string tvgId, UtcTime from, UtcTime to) override;
  QCoro::Task<std::map<std::string, NowNext>> getNowNextBatch(std::vector<std::string> tvgIds,
                                                              UtcTime now) override;

 private:
  std::shared_ptr<AppDatabase> db_;
};

}  // namespace kelv
