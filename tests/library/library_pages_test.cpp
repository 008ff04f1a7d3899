// Library grid pages over a real database: keyset pages against the full
// order, and the pager's paging, failure and stale-page rules.
#include "data/repositories/vod_repository_impl.h"
#include "features/library/application/library_providers.h"
#include "library_app.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"

#include <QCoroTimer>

#include <stdexcept>

namespace kelv {
namespace {

using Ids = std::vector<std::string>;

// Pages of `size` continuing after the last item, until a short page.
template <class Item, class Fetch>
Ids pagedIds(Fetch fetch, VodPageQuery query, std::int64_t size) {
  Ids out;
  // Every request asks for size items and continues after the last id seen, the keyset cursor.
  query.limit = size;
  for (;;) {
    auto page = test::runTask(fetch(query));
    for (const auto& item : page) out.push_back(item.id);
    // A short page ends the list, so a list that is an exact multiple of size costs one extra,
    // empty request.
    if (static_cast<std::int64_t>(page.size()) < size) return out;
    query.afterId = page.back().id;
  }
}

class LibraryPagesTest : public ::testing::Test {
 protected:
  // Ties in every sort key, undated and unrated rows, three categories.
  static void SetUpTestSuite() {
    // One database for the whole suite, made before its first test and dropped after its last.
    db_ = std::make_unique<test::TempDatabase>();
    db_->seed([](SQLite::Database& db) {
      test::seedPlaylist(db, {.id = "p1"});
      // Mixed case and an accented first letter put the name sort's collation to the test.
      const char* words[] = {"alpha", "Bravo", "charlie", "Delta", "écho"};
      for (int i = 0; i < 150; ++i) {
        test::MovieSeed m{.id = "m" + std::to_string(i)};
        // Titles repeat: a word from the five cycles with a suffix of i mod 11, and each seventh
        // row gets the bare word (i = 7 gives "charlie"), so many titles tie.
        m.title = std::string(words[i % 5]) + (i % 7 == 0 ? "" : " " + std::to_string(i % 11));
        // Every tenth row has no category; the others fall into c0, c1 and c2 by i mod 3.
        m.categoryId = i % 10 == 0 ? std::nullopt : std::optional<std::string>("c" + std::to_string(i % 3));
        // Every sixth row is undated, and the rest share only four added times, so the recent sort
        // has both ties and missing values.
        if (i % 6 != 0) m.addedAt = 1'700'000'000'000 + (i % 4) * 1000;
        if (i % 5 != 0) m.year = 2000 + i % 3;
        // Years are missing on every fifth row and ratings on every fourth; each takes only three
        // values, so these sorts tie too.
        if (i % 4 != 0) m.rating = 5.0 + (i % 3) * 0.5;
        test::seedMovie(db, m);
        // Series take the same seeds as the movies, so both listings carry the same ties.
        test::seedSeries(db, m);
      }
    });
  }
  static void TearDownTestSuite() { db_.reset(); }

  static std::unique_ptr<test::TempDatabase> db_;
};

std::unique_ptr<test::TempDatabase> LibraryPagesTest::db_;

TEST_F(LibraryPagesTest, PagesAfterAnItemFollowTheFullOrderOfEverySort) {
  VodRepositoryImpl repo(db_->db);
  struct Case {
    VodSort sort;
    std::optional<std::string> category;
    std::vector<std::string> excluded;
    std::string excludedOf = "p1";  // another playlist's "c0" is another category
  };
  const Case cases[] = {{VodSort::recent, {}, {}},     {VodSort::nameAsc, {}, {}},
                        {VodSort::year, {}, {}},       {VodSort::rating, {}, {}},
                        {VodSort::recent, "c1", {}},   {VodSort::rating, "c2", {}},
                        {VodSort::recent, {}, {"c0"}}, {VodSort::nameAsc, {}, {"c0", "c2"}},
                        {VodSort::year, "c1", {"c1"}}, {VodSort::recent, {}, {"c0"}, "p2"}};
  for (const Case& c : cases) {
    const std::string name = std::string(enumName(c.sort)) + " " + c.category.value_or("all") + " minus " +
                             std::to_string(c.excluded.size()) + " of " + c.excludedOf;
    // The reference order comes from one offset page big enough for all 150 rows.
    auto all = test::runTask(repo.getMovies(Page{0, 1000}, c.category, c.sort));
    // That query excludes nothing, so excluded categories are removed by hand. Every row belongs
    // to p1, so only exclusions of p1 remove anything; the p2 case must leave all rows in.
    std::erase_if(all, [&c](const VodItem& m) {
      return c.excludedOf == "p1" && m.categoryId &&
             std::find(c.excluded.begin(), c.excluded.end(), *m.categoryId) != c.excluded.end();
    });
    VodPageQuery query{c.category, c.sort};
    // Each exclusion is a playlist and category pair.
    for (const std::string& id : c.excluded) query.excludedCategories.emplace_back(c.excludedOf, id);
    // Pages of 7 cross many page boundaries inside runs of ties, while pages of 60 come near the
    // whole list.
    for (std::int64_t size : {7, 60}) {
      EXPECT_EQ(pagedIds<VodItem>([&repo](VodPageQuery q) { return repo.getMoviesPage(q); }, query, size),
                test::idsOf(all))
          << name << ", pages of " << size;
    }
    // getSeries takes the sort before the category, the reverse of getMovies.
    auto series = test::runTask(repo.getSeries(Page{0, 1000}, c.sort, c.category));
    std::erase_if(series, [&c](const Series& s) {
      return c.excludedOf == "p1" && s.categoryId &&
             std::find(c.excluded.begin(), c.excluded.end(), *s.categoryId) != c.excluded.end();
    });
    EXPECT_EQ(pagedIds<Series>([&repo](VodPageQuery q) { return repo.getSeriesPage(q); }, query, 13),
              test::idsOf(series))
        << "series " << name;
  }
  // An afterId that names no item gives an empty page, not the list from its start.
  EXPECT_TRUE(test::runTask(repo.getMoviesPage({.afterId = "gone"})).empty())
      << "an unknown item ends the list";
}

// One import gives every item the same added time: the newest-first order is
// then the title order over thousands of rows, read by walking the title index.
TEST(LibraryLargeTiesTest, OneAddedTimeForThousandsOfItemsPagesInTitleOrder) {
  test::TempDatabase db;
  db.seed([](SQLite::Database& conn) {
    test::seedPlaylist(conn, {.id = "p1"});
    for (int i = 0; i < 2500; ++i) {
      // Every row shares one added time. Multiplying by 7919 modulo 2500 scatters the title
      // numbers over the ids, so title order differs from id order: i = 1 gets "Movie 419" and i =
      // 2 gets "Movie 838".
      test::seedMovie(conn, {.id = "m" + std::to_string(i),
                             .title = "Movie " + std::to_string((i * 7919) % 2500),
                             .categoryId = "c" + std::to_string(i % 2),
                             .addedAt = 1'700'000'000'000});
    }
  });
  VodRepositoryImpl repo(db.db);
  for (const std::optional<std::string>& category :
       {std::optional<std::string>(), std::optional<std::string>("c1")}) {
    // One offset page of 5000, more than the 2500 rows, gives the reference order.
    const auto all = test::runTask(repo.getMovies(Page{0, 5000}, category, VodSort::recent));
    // With one added time for all rows, every page of 60 starts inside the tie, so the cursor
    // alone must carry the title order across pages.
    EXPECT_EQ(pagedIds<VodItem>([&repo](VodPageQuery q) { return repo.getMoviesPage(q); },
                                VodPageQuery{category, VodSort::recent, {}}, 60),
              test::idsOf(all))
        << category.value_or("all");
  }
}

// A repository whose pages come from a list and can fail or wait.
struct ScriptedPages {
  std::vector<VodItem> items;
  bool fail = false;
  int delayMs = 0;
  // The afterId of every request, recorded as soon as it is made.
  std::vector<std::optional<std::string>> afterIds;
  // The afterId of every request that got past its delay, recorded before any failure is thrown,
  // whether or not the pager still uses the answer.
  std::vector<std::optional<std::string>> answered;

  QCoro::Task<std::vector<VodItem>> page(VodPageQuery q) {
    afterIds.push_back(q.afterId);
    // The delay keeps a request in flight, so the tests can act while it waits.
    if (delayMs > 0) {
      auto waiting = QCoro::sleepFor(std::chrono::milliseconds(delayMs));
      co_await std::move(waiting);
    }
    answered.push_back(q.afterId);
    if (fail) throw std::runtime_error("page failed");
    std::size_t start = 0;
    // The page starts just after afterId; an unknown id runs start past the end and gives an empty
    // page.
    if (q.afterId) {
      while (start < items.size() && items[start].id != *q.afterId) ++start;
      ++start;
    }
    std::vector<VodItem> out;
    // At most q.limit items are returned.
    for (std::size_t i = start; i < items.size() && static_cast<std::int64_t>(out.size()) < q.limit; ++i) {
      out.push_back(items[i]);
    }
    co_return out;
  }
};

// Items that carry only ids m0, m1 and so on.
std::vector<VodItem> movies(int count) {
  std::vector<VodItem> out;
  for (int i = 0; i < count; ++i) {
    VodItem item;
    item.id = "m" + std::to_string(i);
    out.push_back(std::move(item));
  }
  return out;
}

class PagerTest : public ::testing::Test {
 protected:
  PagerTest()
      : provider("testPager", [this](state::Ref& ref) {
          // Watching sort makes each change of it build a new pager from the first page, which the
          // stale-page test relies on.
          ref.watch(sort);
          // The fetch goes to this fixture's scripted pages, which outlive the container because
          // they are declared before it.
          ScriptedPages* pages = &this->pages;
          return std::make_unique<MoviesPager>(ref, VodPageQuery{},
                                               [pages](VodPageQuery q) { return pages->page(std::move(q)); });
        }) {}

  // Reading the provider builds the pager on first use and returns its current page, which must
  // hold a value.
  const LibraryPage<VodItem>& page() {
    const auto& value = container.read(provider);
    EXPECT_TRUE(value.hasValue());
    return value.value();
  }

  ScriptedPages pages;
  state::StateProvider<int> sort{"testSort", [](state::Ref&) { return 0; }};
  state::NotifierProvider<MoviesPager> provider;
  state::Container container;
  // Kept for the fixture's lifetime, so the provider is listened to between reads.
  state::Subscription keep = container.listen(provider, [] {});
};

TEST_F(PagerTest, AFullPageAsksForOneMoreAndAShortOneEndsThePaging) {
  pages.items = movies(60);
  // The first page holds all 60 items, a full page, so more may follow.
  EXPECT_TRUE(page().hasMore) << "exactly 60: maybe more";
  container.notifier(provider).loadMore();
  KELV_WAIT_TRUE(!page().loadingMore);
  EXPECT_FALSE(page().hasMore);
  EXPECT_EQ(page().items.size(), 60u);
  ASSERT_EQ(pages.afterIds.size(), 2u);
  // The second request continues after m59, the first page's last item, and comes back empty.
  EXPECT_EQ(pages.afterIds[1], std::optional<std::string>("m59"));
  container.notifier(provider).loadMore();
  // Once hasMore is false, loadMore asks for nothing.
  EXPECT_EQ(pages.afterIds.size(), 2u) << "nothing more is asked for";

  pages.items = movies(59);
  // The rebuilt pager's first page has 59 items, a short page, so hasMore is false at once.
  container.invalidate(provider);
  EXPECT_FALSE(page().hasMore);
}

TEST_F(PagerTest, LoadMoreWhileAPageLoadsAsksOnce) {
  pages.items = movies(200);
  static_cast<void>(page());
  // The delay is set after the first page, so only the loadMore requests wait.
  pages.delayMs = 50;
  container.notifier(provider).loadMore();
  // A second loadMore while a page is in flight is ignored: two requests in all, not three.
  container.notifier(provider).loadMore();
  EXPECT_TRUE(page().loadingMore);
  KELV_WAIT_TRUE(!page().loadingMore);
  EXPECT_EQ(pages.afterIds.size(), 2u);
  // Two pages of 60 make 120.
  EXPECT_EQ(page().items.size(), 120u);
  container.notifier(provider).loadMore();
  KELV_WAIT_EQ(page().items.size(), 180u);
  EXPECT_EQ(pages.afterIds.back(), std::optional<std::string>("m119"))
      << "the third page follows the 120th item";
}

TEST_F(PagerTest, AFailedPageEndsLoadingAndARetryContinues) {
  pages.items = movies(130);
  static_cast<void>(page());
  // The failing page keeps the first 60 items, sets pageFailed and clears loadingMore.
  pages.fail = true;
  container.notifier(provider).loadMore();
  KELV_WAIT_TRUE(page().pageFailed);
  EXPECT_FALSE(page().loadingMore) << "no endless spinner";
  EXPECT_EQ(page().items.size(), 60u);
  container.notifier(provider).loadMore();
  // While pageFailed is set, loadMore asks for nothing; only retryPage asks again.
  EXPECT_EQ(pages.afterIds.size(), 2u) << "scrolling does not hammer a failing source";

  pages.fail = false;
  container.notifier(provider).retryPage();
  KELV_WAIT_EQ(page().items.size(), 120u);
  EXPECT_FALSE(page().pageFailed);
  // Items 60 to 119 of 130 make a full second page, so more may follow.
  EXPECT_TRUE(page().hasMore);
}

TEST_F(PagerTest, APageArrivingAfterTheSortChangedIsDropped) {
  pages.items = movies(200);
  static_cast<void>(page());
  // Only the loadMore request waits 80 ms; the first page of the rebuilt pager comes at once.
  pages.delayMs = 80;
  container.notifier(provider).loadMore();
  pages.delayMs = 0;
  container.set(sort, 1);  // a new pager from the first page
  static_cast<void>(page());
  // Wait until the old request after m59 has answered. Its items must not join the new pager,
  // whose page stays at 60 items and is not loading.
  KELV_WAIT_TRUE(
      std::count(pages.answered.begin(), pages.answered.end(), std::optional<std::string>("m59")) == 1);
  EXPECT_EQ(page().items.size(), 60u);
  EXPECT_FALSE(page().loadingMore);
}

}  // namespace
}  // namespace kelv
