/*
 * Checks the programme guide repository against a temporary database. Each test seeds programme
 * rows through the fixture's seed helper, calls the repository through its interface, and waits on
 * the returned task with runTask. Times are written as hours after a fixed day, so windows and
 * now/next cases read like clock times. One test compares SQLite's query plan for the now/next
 * statement with the index it is expected to search.
 */
#include "data/datasources/local/sql_id_list.h"
#include "data/repositories/epg_repository_impl.h"
#include "support/catalogue_seed.h"
#include "support/temp_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kelv {
namespace {

using test::runTask;
using ::testing::HasSubstr;

// Milliseconds in one hour. at and program multiply fractional hours by it, so 9.5 becomes
// 34,200,000 ms after kDay.
constexpr std::int64_t kHour = 3600 * 1000;
// 2024-01-01T00:00:00Z; programme times below are hours after it.
constexpr std::int64_t kDay = 1704067200000;

UtcTime at(double hours) {
  return UtcTime(std::chrono::milliseconds(kDay + static_cast<std::int64_t>(hours * kHour)));
}

// An empty title is replaced by the start hour formatted with std::to_string, so a programme
// always has a title even when the test does not name it.
test::ProgramSeed program(std::string tvgId, double from, double to, std::string title = "") {
  return {.tvgId = std::move(tvgId),
          .startMs = kDay + static_cast<std::int64_t>(from * kHour),
          .endMs = kDay + static_cast<std::int64_t>(to * kHour),
          .title = title.empty() ? std::to_string(from) : title};
}

class EpgRepositoryTest : public ::testing::Test {
 protected:
  // The list is captured by value, so the lambda does not depend on this call's parameter staying
  // alive.
  void seed(std::vector<test::ProgramSeed> programs) {
    data.seed([programs](SQLite::Database& db) {
      for (const auto& p : programs) test::seedProgram(db, p);
    });
  }
  test::TempDatabase data;
  EpgRepositoryImpl impl{data.db};
  // Through the interface, as callers use it.
  EpgRepository& repo = impl;
};

TEST_F(EpgRepositoryTest, ProgramsOverlappingTheWindowByStart) {
  seed({program("bbc", 11, 12), program("bbc", 9, 10), program("bbc", 10, 11), program("itv", 10, 11)});
  // The window is 9:30 to 11:00. The 9-10 and 10-11 bbc rows overlap it, the 11-12 row starts
  // exactly at its end and is left out, and the itv row belongs to another channel. Results come
  // back ordered by start even though they were seeded out of order.
  const auto list = runTask(repo.getPrograms("bbc", at(9.5), at(11)));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].startUtc, at(9));
  EXPECT_EQ(list[1].startUtc, at(10));
}

TEST_F(EpgRepositoryTest, NowNextCases) {
  seed({program("a", 9, 10), program("a", 10, 11), program("a", 11, 12),   // now 10:00-11:00, next 11:00
        program("b", 10, 11),                                              // ends at 11: gone at 11
        program("c", 12, 13),                                              // nothing on air, next in an hour
        program("d", 24, 25),                                              // beyond the 12-hour horizon
        program("e", 10, 12, "long"), program("e", 10.5, 11.5, "late")});  // overlap: latest start wins
  // At 10:30, d's only programme starts 13.5 hours later, beyond the horizon, and unknown has no
  // rows, so neither appears. e has two overlapping programmes, and the one starting later is
  // reported as now.
  const auto at1030 = runTask(repo.getNowNextBatch({"a", "b", "d", "e", "unknown"}, at(10.5)));
  ASSERT_TRUE(at1030.contains("a"));
  EXPECT_EQ(at1030.at("a").now->startUtc, at(10));
  EXPECT_EQ(at1030.at("a").next->startUtc, at(11));
  EXPECT_TRUE(at1030.contains("b"));
  EXPECT_FALSE(at1030.contains("d"));
  EXPECT_FALSE(at1030.contains("unknown"));
  EXPECT_EQ(at1030.at("e").now->title, "late");

  // The end is exclusive. b's 10-11 programme is on air at 10:00, but at 11:00 the channel drops
  // out because nothing follows it.
  const auto at10 = runTask(repo.getNowNextBatch({"b"}, at(10)));
  ASSERT_TRUE(at10.contains("b"));
  EXPECT_TRUE(at10.at("b").now.has_value());
  EXPECT_FALSE(runTask(repo.getNowNextBatch({"b"}, at(11))).contains("b"));

  // A channel whose only programme starts within the horizon is still returned, with no now and
  // that programme as next.
  const auto at11 = runTask(repo.getNowNextBatch({"c"}, at(11)));
  ASSERT_TRUE(at11.contains("c"));
  EXPECT_FALSE(at11.at("c").now.has_value());
  EXPECT_EQ(at11.at("c").next->startUtc, at(12));

  EXPECT_TRUE(runTask(repo.getNowNextBatch({}, at(10))).empty());
}

// With 401 ids the batch is expected to span more than one chunk. Ids without programmes are left
// out, so only the three seeded channels come back, including ch400 at the very end.
TEST_F(EpgRepositoryTest, NowNextAnswersIdsAcrossChunks) {
  std::vector<std::string> ids;
  for (int i = 0; i < 401; ++i) ids.push_back("ch" + std::to_string(i));
  seed({program("ch0", 10, 11), program("ch399", 10, 11), program("ch400", 10, 11)});
  const auto result = runTask(repo.getNowNextBatch(ids, at(10.5)));
  EXPECT_EQ(result.size(), 3u);
  EXPECT_TRUE(result.contains("ch400"));
}

TEST_F(EpgRepositoryTest, NowNextSearchesTheWindowIndex) {
  // The statement is rebuilt from the same head, full-size placeholder list and tail the
  // repository uses, so the plan checked is the one a full chunk runs.
  const std::string statement = std::string(EpgRepositoryImpl::kNowNextHead) +
                                sql::placeholders(sql::kIdsPerStatement) + EpgRepositoryImpl::kNowNextTail;
  EXPECT_THAT(data.queryPlan(statement),
              HasSubstr("SEARCH epg_programs USING INDEX idx_epg_window (tvg_id=? AND end_utc>?)"));
}

}  // namespace
}  // namespace kelv
