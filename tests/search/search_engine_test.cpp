// The search over a real database: what a query matches, the order and
// limits of each kind, the de-duplication, the parental lock, the index
// following imports, and cancellation by a newer query.
#include "features/search/data/search_engine.h"
#include "core/utils/text_normalizer.h"
#include "data/datasources/local/sql_statement.h"
#include "features/search/data/search_service.h"
#include "support/catalogue_seed.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <semaphore>

namespace kelv {
namespace {

using Ids = std::vector<std::string>;
// One fixed clock is used for both refresh and search, so whether a programme has ended is judged
// against the same instant the seeded times are built from.
constexpr std::int64_t kNow = 1'750'000'000'000;

// Rows as an import writes them: the normalised column filled from the name.
void channel(SQLite::Database& db, const std::string& id, const std::string& name,
             const std::string& playlist = "p1", const std::string& url = {},
             std::optional<std::string> category = {}, bool hidden = false,
             std::optional<std::string> tvgId = {}) {
  // A channel given no URL gets one built from its id, so only channels that are given the same
  // URL share one.
  sql::execute(
      db,
      "INSERT INTO channels (id, playlist_id, name, norm_name, stream_url, category_id, hidden, tvg_id) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      id, playlist, name, TextNormalizer::normalize(name), url.empty() ? "http://127.0.0.1/" + id : url,
      category, hidden, tvgId);
}

// Each movie's stream URL comes from its id, so two movies with the same title never share a URL.
void movie(SQLite::Database& db, const std::string& id, const std::string& title,
           const std::string& playlist = "p1") {
  sql::execute(
      db, "INSERT INTO vod_items (id, playlist_id, title, norm_title, stream_url) VALUES (?, ?, ?, ?, ?)", id,
      playlist, title, TextNormalizer::normalize(title), "http://127.0.0.1/" + id);
}

// Every series belongs to p1.
void series(SQLite::Database& db, const std::string& id, const std::string& title) {
  sql::execute(db, "INSERT INTO series (id, playlist_id, title, norm_title) VALUES (?, 'p1', ?, ?)", id,
               title, TextNormalizer::normalize(title));
}

void episode(SQLite::Database& db, const std::string& id, const std::string& seriesId,
             const std::string& title) {
  // Every episode is season 1, episode 1, with the same URL, so nothing but storage order sets
  // them apart in results.
  sql::execute(
      db,
      "INSERT INTO episodes (id, series_id, playlist_id, season_number, episode_number, title, norm_title, "
      "stream_url) VALUES (?, ?, 'p1', 1, 1, ?, ?, 'http://127.0.0.1/e')",
      id, seriesId, title, TextNormalizer::normalize(title));
}

void programme(SQLite::Database& db, const std::string& tvgId, const std::string& title, std::int64_t start,
               std::int64_t end) {
  // Programmes are stored under p1 and tie to a channel only through the tvg_id they share.
  sql::execute(db,
               "INSERT INTO epg_programs (tvg_id, playlist_id, title, norm_title, start_utc, end_utc) "
               "VALUES (?, 'p1', ?, ?, ?, ?)",
               tvgId, title, TextNormalizer::normalize(title), start, end);
}

// What an import's last step does: the stamp the index follows.
void stamp(SQLite::Database& db, const std::string& playlist, std::int64_t at) {
  sql::execute(db, "UPDATE playlists SET last_updated = ? WHERE id = ?", at, playlist);
  // The upsert keeps one epg_meta row per playlist, so a second stamp moves the value instead of
  // adding a row.
  sql::execute(db,
               "INSERT INTO epg_meta (playlist_id, last_updated) VALUES (?, ?) "
               "ON CONFLICT(playlist_id) DO UPDATE SET last_updated = excluded.last_updated",
               playlist, at);
}

template <class T, class F>
std::vector<std::string> keys(const std::vector<T>& items, F key) {
  // Projects each item through key, keeping the input order.
  std::vector<std::string> out;
  for (const auto& item : items) out.push_back(key(item));
  return out;
}

class SearchEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data.seed([](SQLite::Database& db) {
      test::seedPlaylist(db, {.id = "p1"});
      test::seedPlaylist(db, {.id = "p2"});
    });
  }
  SearchResults search(const std::string& text, const SearchFilter& filter = {}) {
    // The engine is built once per test from a reader connection and then kept. Later calls
    // therefore refresh an index that already exists instead of loading a fresh one.
    if (!engine) engine = std::make_unique<SearchEngine>(data.db->openReader());
    // Refreshing before every search lets rows seeded between calls reach the index.
    engine->refresh(kNow);
    return engine->search(SearchQuery(text), filter, kNow);
  }

  test::TempDatabase data;
  std::unique_ptr<SearchEngine> engine;
};

TEST(SearchQueryTest, MatchesWordsInOrderWithEveryCharacterLiteral) {
  struct Case {
    const char* query;
    const char* name;  // already normalised
    bool matches;
    bool leads;
  };
  // matches requires every query word to appear in the name in order, even run together as in
  // starwars. leads requires the name to begin with the whole normalised query, which is why
  // starwars matches but does not lead. The characters %, _ and backslash are plain, so 50% misses
  // 500 days and a_c misses abc.
  const Case cases[] = {
      {"star wars", "star wars", true, true},
      {"star wars", "starwars", true, false},
      {"star wars", "the star trek wars", true, false},
      {"star wars", "wars star", false, false},
      {"Ünïcode  Tëst", "unicode test", true, true},
      {"  NEWS ", "bbc news 24", true, false},
      {"50%", "50% off", true, true},
      {"50%", "500 days", false, false},
      {"a_c", "abc", false, false},
      {"a_c", "x a_c", true, false},
      {"\\n", "\\news", true, true},
      {"ab", "crab", true, false},
  };
  for (const Case& c : cases) {
    const SearchQuery query(c.query);
    EXPECT_EQ(query.matches(c.name), c.matches) << c.query << " / " << c.name;
    EXPECT_EQ(query.leads(c.name), c.leads) << c.query << " / " << c.name;
  }
  // Normalising folds case and accents and collapses runs of spaces; words splits the result on
  // spaces.
  EXPECT_EQ(SearchQuery("Ünïcode  Tëst").normalized(), "unicode test");
  EXPECT_EQ(SearchQuery("Ünïcode  Tëst").words(), (Ids{"unicode", "test"}));
}

TEST(SearchQueryTest, FewerThanTwoCharactersAfterNormalisingFindNothing) {
  // Text with fewer than two characters after normalising is not searchable; ß passes although it
  // is one character as typed.
  for (const char* text : {"", " ", "a", " é  ", "\t Z \n"})
    EXPECT_FALSE(SearchQuery(text).searchable()) << text;
  for (const char* text : {"ab", "ß", " é e"}) EXPECT_TRUE(SearchQuery(text).searchable()) << text;
}

TEST_F(SearchEngineTest, OneCharacterRunsNoStatement) {
  engine = std::make_unique<SearchEngine>(data.db->openReader());
  // No refresh, no read: the index is still empty and nothing is asked of it.
  EXPECT_TRUE(engine->search(SearchQuery(" é "), {}, kNow).isEmpty());
  // An empty catalogue shows the index was never loaded.
  EXPECT_TRUE(engine->index().catalogue().empty());
}

TEST_F(SearchEngineTest, NamesStartingWithTheQueryComeFirstThenTheLimitCuts) {
  data.seed([](SQLite::Database& db) {
    // 40 matches: 10 start with the query, 30 hold it further in.
    for (int i = 0; i < 30; ++i) movie(db, "in" + std::to_string(i), "A Night " + std::to_string(100 + i));
    for (int i = 0; i < 10; ++i) movie(db, "lead" + std::to_string(i), "Night " + std::to_string(200 - i));
    movie(db, "other", "Day");
  });
  // Forty titles contain night. The ten titles that start with Night lead, so they come first, and
  // the limit of 30 leaves room for only 20 of the others.
  const auto found = search("night");
  ASSERT_EQ(found.movies.size(), 30u);
  Ids expected;
  // Leading matches sort by title, so lead9 (Night 191) comes first and lead0 (Night 200) last.
  for (int i = 9; i >= 0; --i) expected.push_back("lead" + std::to_string(i));  // by title: Night 191 … 200
  // The other matches also sort by title: A Night 100 to A Night 119, which are in0 to in19.
  for (int i = 0; i < 20; ++i) expected.push_back("in" + std::to_string(i));
  EXPECT_EQ(test::idsOf(found.movies), expected);
}

TEST_F(SearchEngineTest, ChannelsListOnceByNameAndUrlAcrossPlaylistsAndNeverHidden) {
  data.seed([](SQLite::Database& db) {
    channel(db, "a1", "Sport One", "p1", "http://s/1");
    channel(db, "a2", "SPORT ONE", "p2", "http://s/1");  // same after normalising
    channel(db, "b1", "Sport One", "p2", "http://s/2");  // another URL
    channel(db, "h1", "Sport Hidden", "p1", "", {}, true);
    movie(db, "m1", "Sports Movie", "p1");
    movie(db, "m2", "Sports Movie", "p2");  // same title, another URL
  });
  // a1 and a2 share a normalised name and a URL, so only one is listed. b1 has the same name but
  // another URL, so it stays, and the hidden channel never appears.
  const auto found = search("sport");
  EXPECT_EQ(test::idsOf(found.channels), (Ids{"a2", "b1"}))
      << "SPORT ONE sorts before Sport One; one per URL";
  // The two movies share a title but have different URLs, and both are kept.
  EXPECT_EQ(test::idsOf(found.movies), (Ids{"m1", "m2"}));
}

TEST_F(SearchEngineTest, ProgrammesNotYetEndedByStartAndEpisodesAsStored) {
  data.seed([](SQLite::Database& db) {
    programme(db, "t1", "Match Day", kNow - 7200000, kNow - 1);     // ended 1 ms ago
    programme(db, "t1", "Match Day", kNow - 1000, kNow + 3600000);  // on air
    programme(db, "t2", "Match Night", kNow - 5000, kNow + 60000);  // on air, started earlier
    programme(db, "t2", "Match Later", kNow + 60000, kNow + 120000);
    series(db, "s1", "Matchmakers");
    for (int i = 0; i < 35; ++i)
      episode(db, "e" + std::to_string(i), "s1", "Match " + std::to_string(99 - i));
    stamp(db, "p1", 1);
  });
  // The programme that ended 1 ms before kNow is gone. The rest are ordered by start: Match Night
  // (kNow - 5000), then Match Day (kNow - 1000), then Match Later.
  const auto found = search("match");
  EXPECT_EQ(keys(found.programmes, [](const EpgProgram& p) { return p.title; }),
            (Ids{"Match Night", "Match Day", "Match Later"}));
  // Episodes are cut at 30 and kept in stored order: their titles run from Match 99 down to Match
  // 65, yet e0 still comes first.
  ASSERT_EQ(found.episodes.size(), 30u);
  EXPECT_EQ(found.episodes.front().id, "e0");
  EXPECT_EQ(found.episodes.back().id, "e29");
  // The series title for each episode is found by its series id.
  EXPECT_EQ(found.episodeSeriesTitles.at("s1"), "Matchmakers");
  EXPECT_EQ(test::idsOf(found.series), (Ids{"s1"}));
}

TEST_F(SearchEngineTest, WildcardCharactersAreLiteral) {
  data.seed([](SQLite::Database& db) {
    movie(db, "off", "50% Off");
    movie(db, "days", "500 Days");
    movie(db, "abc", "ABC");
    movie(db, "under", "A_C Story");
  });
  // Wildcard characters are literal: 50% finds only 50% Off, a_c finds only A_C Story, and %%
  // finds nothing because no title holds two percent signs.
  EXPECT_EQ(test::idsOf(search("50%").movies), (Ids{"off"}));
  EXPECT_EQ(test::idsOf(search("a_c").movies), (Ids{"under"}));
  EXPECT_EQ(test::idsOf(search("%%").movies), Ids{});
}

TEST_F(SearchEngineTest, TheLockKeepsLockedChannelsCategoriesAndTheirProgrammesOut) {
  data.seed([](SQLite::Database& db) {
    channel(db, "free", "Film Free", "p1", "", std::string("movies"), false, std::string("tv.free"));
    channel(db, "locked", "Film Locked", "p1", "", std::string("movies"), false, std::string("tv.locked"));
    channel(db, "adult", "Film Adult", "p1", "", std::string("adult"), false, std::string("tv.adult"));
    programme(db, "tv.free", "Film Night", kNow, kNow + 60000);
    programme(db, "tv.adult", "Film Late", kNow, kNow + 60000);
    stamp(db, "p1", 1);
  });
  // The filter's predicate marks a channel as locked; here one channel is locked by id and one by
  // category.
  const SearchFilter lock{[](const Channel& c) { return c.id == "locked" || c.categoryId == "adult"; }, {}};
  const auto locked = search("film", lock);
  EXPECT_EQ(test::idsOf(locked.channels), (Ids{"free"}));
  // A programme is dropped along with the channel it airs on, matched by tvg_id, so Film Late on
  // the adult channel is gone.
  EXPECT_EQ(keys(locked.programmes, [](const EpgProgram& p) { return p.title; }), (Ids{"Film Night"}));
  // programmeChannels runs parallel to programmes, with one entry for each programme.
  ASSERT_EQ(locked.programmeChannels.size(), 1u);
  ASSERT_TRUE(locked.programmeChannels[0].has_value()) << "the programme names the channel it airs on";
  EXPECT_EQ(locked.programmeChannels[0]->name, "Film Free");
  // Without the filter, all three channels come back in name order.
  EXPECT_EQ(test::idsOf(search("film").channels), (Ids{"adult", "free", "locked"}));
}

TEST_F(SearchEngineTest, TheIndexFollowsImportsAndDeletions) {
  data.seed([](SQLite::Database& db) {
    movie(db, "old", "Ocean Old", "p2");
    stamp(db, "p2", 1);
  });
  // The first search builds the engine and loads the index.
  EXPECT_EQ(test::idsOf(search("ocean").movies), (Ids{"old"}));

  // A re-import replaces the rows and moves the stamp.
  data.seed([](SQLite::Database& db) {
    sql::execute(db, "DELETE FROM vod_items WHERE playlist_id = 'p2'");
    movie(db, "new", "Ocean New", "p2");
    stamp(db, "p2", 2);
  });
  // The moved stamp makes the refresh drop the old row and pick up the new one.
  EXPECT_EQ(test::idsOf(search("ocean").movies), (Ids{"new"}));

  // Opening a panel series adds episodes without a stamp.
  data.seed([](SQLite::Database& db) {
    series(db, "s", "Show");
    episode(db, "deep", "s", "Ocean Deep");
  });
  // The episode is found although nothing was stamped, so episodes reach the index without any
  // stamp change.
  EXPECT_EQ(test::idsOf(search("ocean").episodes), (Ids{"deep"}));

  data.seed([](SQLite::Database& db) { sql::execute(db, "DELETE FROM playlists WHERE id = 'p2'"); });
  EXPECT_TRUE(search("ocean").movies.empty());
  // Deleting the playlist also removes its entry from the index's catalogue.
  EXPECT_EQ(engine->index().catalogue().count("p2"), 0u);
}

// The same lists as the plain statements over the normalised columns, with
// "%" and "_" escaped, on a fixture of mixed names.
TEST_F(SearchEngineTest, AnswersAsTheLikeStatementsDo) {
  // The names mix case, accents, wildcard characters, split and joined words, and non-Latin
  // scripts; each name becomes a channel, a movie, a series, an episode and a programme.
  const std::vector<std::string> names = {
      "BBC News",           "Sky News HD",     "News 24",     "Newsround",
      "CNN International",  "Al Jazeera News", "Euronews FR", "Télé Matin",
      "Téléfoot",           "Ünïcode Tëst",    "Star Wars",   "Starwars Rebels",
      "The Star Trek Wars", "50% Off",         "500 Days",    "A_B Channel",
      "AB Channel",         "Crab Ab",         "ab",          "Nord Prime 4",
      "Prime Nord",         "Cinéma Nord",     "Straße",      "Strasse Zwei",
      "Первый канал",       "الجزيرة",         "Ocean Metro", "Metro Ocean",
      "Öko Alpha",          "alpha ÖKO"};
  data.seed([&names](SQLite::Database& db) {
    int i = 0;
    for (const auto& name : names) {
      // i is incremented as the id is taken, so the first name has id 0 but i of 1. Its channel
      // and movie therefore go to p1, and its programme starts at kNow + 1000.
      const std::string id = std::to_string(i++);
      channel(db, "c" + id, name, i % 2 ? "p1" : "p2", "http://s/" + id);
      movie(db, "m" + id, name, i % 3 ? "p1" : "p2");
      series(db, "s" + id, name);
      episode(db, "e" + id, "s" + id, name);
      // Programme starts step by i % 7 seconds, so several programmes tie on start and fall back
      // to rowid; all of them end after kNow.
      programme(db, "t" + id, name, kNow + (i % 7) * 1000, kNow + 100000);
    }
    // A hidden channel whose name matches news; the hidden = 0 condition must exclude it.
    channel(db, "hidden", "BBC News Hidden", "p1", "", {}, true);
    stamp(db, "p1", 1);
  });
  // The user's "%", "_" and "\\" escaped; spaces become "%" when `spaces` says so.
  const auto escape = [](const std::string& text, bool spaces) {
    std::string out;
    for (const char c : text) {
      if (c == '%' || c == '_' || c == '\\') out += '\\';
      // For "a b" the contains pattern becomes %a%b% and the prefix pattern a b%; for 50% both
      // patterns hold 50\%.
      out += spaces && c == ' ' ? '%' : c;
    }
    return out;
  };
  // Binds the args to ?1, ?2 and so on, and the limit to the next number. With two args the limit
  // is ?3 and with one it is ?2, which matches each statement.
  const auto ids = [this](const std::string& sqlText, const std::vector<std::string>& args,
                          std::int64_t limit) {
    SQLite::Statement s(data.db->db(), sqlText);
    int i = 1;
    for (const auto& a : args) s.bind(i++, a);
    s.bind(i, limit);
    Ids out;
    while (s.executeStep()) out.push_back(s.getColumn(0).getString());
    return out;
  };
  for (const char* text : {"news", "ne", "NEWS 2", "star wars", "tele", "télé", "50%", "a_b", "ab", "a b",
                           "strasse", "straße", "первый", "الجزيرة", "ok", "metro ocean", "zz", "o n"}) {
    const std::string n = TextNormalizer::normalize(std::string(text));
    const std::string contains = "%" + escape(n, true) + "%";
    const std::string prefix = escape(n, false) + "%";
    const auto found = search(text);
    // Prefix matches come first, then rows sort by display name, then by rowid, with at most 30
    // rows.
    const auto ordered = [&](const char* table, const char* norm, const char* name, const char* extra) {
      return ids(std::string("SELECT id FROM ") + table + " WHERE " + norm + " LIKE ?1 ESCAPE '\\' " + extra +
                     " ORDER BY CASE WHEN " + norm + " LIKE ?2 ESCAPE '\\' THEN 0 ELSE 1 END, " + name +
                     ", rowid LIMIT ?3",
                 {contains, prefix}, 30);
    };
    EXPECT_EQ(test::idsOf(found.channels), ordered("channels", "norm_name", "name", "AND hidden = 0"))
        << text;
    EXPECT_EQ(test::idsOf(found.movies), ordered("vod_items", "norm_title", "title", "")) << text;
    EXPECT_EQ(test::idsOf(found.series), ordered("series", "norm_title", "title", "")) << text;
    // Episodes are ordered by rowid alone.
    EXPECT_EQ(test::idsOf(found.episodes),
              ids("SELECT id FROM episodes WHERE norm_title LIKE ?1 ESCAPE '\\' ORDER BY rowid LIMIT ?2",
                  {contains}, 30))
        << text;
    // Programmes are compared by tvg_id: only those not yet ended, earliest start first, with
    // rowid breaking ties.
    EXPECT_EQ(keys(found.programmes, [](const EpgProgram& p) { return p.channelTvgId; }),
              ids("SELECT tvg_id FROM epg_programs WHERE norm_title LIKE ?1 ESCAPE '\\' AND end_utc > " +
                      std::to_string(kNow) + " ORDER BY start_utc, rowid LIMIT ?2",
                  {contains}, 30))
        << text;
  }
}

// Holds the search worker as the next search begins, until released.
class WorkerGate {
 public:
  // Arms the gate for the next search only.
  void holdNext() { hold_ = true; }
  // Waits until a held search is on the worker.
  [[nodiscard]] bool waitUntilHeld() { return entered_.try_acquire_for(std::chrono::seconds(20)); }
  void release() { proceed_.release(); }
  // The service runs this callback on its worker. exchange clears the flag atomically so only one
  // search is held; the callback then signals entered_ and blocks until release.
  SearchService::Gate gate() {
    return [this] {
      if (!hold_.exchange(false)) return;
      entered_.release();
      proceed_.acquire();
    };
  }

 private:
  std::atomic<bool> hold_{false};
  // Both semaphores start at zero. waitUntilHeld therefore waits, for up to 20 seconds, until a
  // held search arrives, and the held search waits until release.
  std::binary_semaphore entered_{0};
  std::binary_semaphore proceed_{0};
};

TEST(SearchServiceTest, ANewerQueryCancelsTheRunningOne) {
  test::TempDatabase data;
  data.seed([](SQLite::Database& db) {
    test::seedPlaylist(db, {.id = "p1"});
    // Titles run from Alpha 0 to Alpha 1999, so only one title contains 1999.
    for (int i = 0; i < 2000; ++i) movie(db, "m" + std::to_string(i), "Alpha " + std::to_string(i));
  });
  WorkerGate worker;
  // The service reads the same database, takes kNow from the clock lambda and runs the gate on its
  // worker.
  SearchService service(
      data.db, [] { return UtcTime(std::chrono::milliseconds(kNow)); }, worker.gate());
  // GIVEN a search running on the worker
  worker.holdNext();
  auto first = service.search(QStringLiteral("alpha"));
  ASSERT_TRUE(worker.waitUntilHeld());
  // WHEN a newer one arrives
  auto second = service.search(QStringLiteral("alpha 1999"));
  worker.release();
  // THEN the first answers nothing and the newer one its results
  EXPECT_EQ(test::runTask(std::move(first)), std::nullopt);
  const auto found = test::runTask(std::move(second));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(test::idsOf(found->movies), (Ids{"m1999"}));
  // A later one-character query cancels too, and answers nothing found.
  worker.holdNext();
  auto third = service.search(QStringLiteral("alpha"));
  ASSERT_TRUE(worker.waitUntilHeld());
  auto fourth = service.search(QStringLiteral("a"));
  worker.release();
  EXPECT_EQ(test::runTask(std::move(third)), std::nullopt);
  // The one-character query still resolves to a value, an empty result, unlike the cancelled
  // search.
  EXPECT_TRUE(test::runTask(std::move(fourth))->isEmpty());
}

}  // namespace
}  // namespace kelv
