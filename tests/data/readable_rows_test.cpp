// Reading a table around damaged leaves: every row on an intact leaf is read,
// counted against the cells SQLite's page statistics found on the damaged
// leaves before they were overwritten.
#include "data/datasources/local/readable_rows.h"

#include "support/damaged_database.h"

#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace kelv {
namespace {

constexpr int kRows = 400;

// Which leaves of the table's, in key order, a failing disk overwrites.
enum class Placement { first, middle, last, twoAdjacent, twoAroundAShortLeaf };

struct DamageCase {
  const char* name;
  Placement placement;
  // Whether the table has an index besides its rows (its rowids listed apart).
  bool indexed;
};

class ReadableRowsTest : public ::testing::TestWithParam<DamageCase> {
 protected:
  // 400 rows of about 60 bytes, with two of 1,800 in the middle: the leaf
  // that holds them holds only a few.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("t.db"));
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(GetParam().indexed ? "CREATE TABLE t (id TEXT PRIMARY KEY, body TEXT)"
                               : "CREATE TABLE t (id TEXT, body TEXT)");
    db.exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
        "INSERT INTO t SELECT 'row' || i, printf('%.*c', CASE WHEN i IN (200, 201) THEN 1800 ELSE 60 END, "
        "'x') FROM n");
  }

  // The leaves the case overwrites, by their places in key order.
  std::vector<std::size_t> placed(const std::vector<test::Leaf>& leaves) const {
    const std::size_t middle = leaves.size() / 2;
    switch (GetParam().placement) {
      case Placement::first:
        return {0};
      case Placement::middle:
        return {middle};
      case Placement::last:
        return {leaves.size() - 1};
      case Placement::twoAdjacent:
        return {middle, middle + 1};
      case Placement::twoAroundAShortLeaf: {
        const auto shortest =
            std::min_element(leaves.begin() + 1, leaves.end() - 1,
                             [](const test::Leaf& a, const test::Leaf& b) { return a.cells < b.cells; });
        const auto at = static_cast<std::size_t>(shortest - leaves.begin());
        return {at - 1, at + 1};
      }
    }
    return {};
  }

  QTemporaryDir dir;
  QString path;
};

// GIVEN a table of 400 rows over a dozen leaves
// WHEN one leaf, two adjacent ones, or two with one short leaf between them
// are overwritten
// THEN the walk reads every row but those the damaged leaves held, and counts
// as lost exactly those.
TEST_P(ReadableRowsTest, ReadsEveryRowButThoseOnTheDamagedLeaves) {
  const std::vector<test::Leaf> leaves = test::leavesOf(path, "t");
  ASSERT_GE(leaves.size(), 8U);
  std::vector<std::int64_t> pages;
  std::int64_t onDamaged = 0;
  for (const std::size_t at : placed(leaves)) {
    pages.push_back(leaves[at].page);
    onDamaged += leaves[at].cells;
  }
  if (GetParam().placement == Placement::twoAroundAShortLeaf) {
    ASSERT_LT(leaves[(placed(leaves).front() + 1)].cells, 16) << "a short leaf between the two";
  }
  ASSERT_TRUE(test::damagePages(path, pages));

  SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
  std::vector<std::string> read;
  const ReadableRows::Walk walk = ReadableRows::forEach(
      db, "t", "id", [&read](SQLite::Statement& row) { read.push_back(row.getColumn(1).getString()); });

  EXPECT_TRUE(walk.skipped);
  EXPECT_EQ(walk.read, kRows - onDamaged);
  EXPECT_EQ(std::ssize(read), kRows - onDamaged);
  if (GetParam().indexed) {
    EXPECT_EQ(ReadableRows::lost(db, "t", walk), onDamaged);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Placements, ReadableRowsTest,
    ::testing::Values(DamageCase{"first", Placement::first, true},
                      DamageCase{"middle", Placement::middle, true},
                      DamageCase{"last", Placement::last, true},
                      DamageCase{"two_adjacent", Placement::twoAdjacent, true},
                      DamageCase{"two_around_a_short_leaf", Placement::twoAroundAShortLeaf, true},
                      DamageCase{"middle_without_an_index", Placement::middle, false},
                      DamageCase{"two_adjacent_without_an_index", Placement::twoAdjacent, false}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelv
