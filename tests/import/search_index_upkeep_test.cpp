// The search index follows what real imports store: a re-import replaces
// what it finds, a guide import adds programmes, a deleted playlist is gone.
#include "features/search/data/search_engine.h"
#include "import_fixture.h"

namespace kelv::test {
namespace {

// 2024-01-01 11:30 UTC: the guide below is on air.
constexpr std::int64_t kNow = 1704108600000;

// Adds a search engine on a reader connection to the import fixture, so searches see what real
// imports stored.
class SearchIndexUpkeepTest : public ImportFixture {
 protected:
  // Lists the hits for a query as kind-prefixed names, in the order channels, movies, episodes,
  // programmes.
  std::vector<std::string> found(const std::string& query) {
    // Refreshed before each search, so the engine sees the latest writes.
    engine.refresh(kNow);
    const SearchResults results = engine.search(SearchQuery(query), {}, kNow);
    std::vector<std::string> out;
    for (const auto& c : results.channels) out.push_back("channel:" + c.name);
    for (const auto& m : results.movies) out.push_back("movie:" + m.title);
    for (const auto& e : results.episodes) out.push_back("episode:" + e.title);
    for (const auto& p : results.programmes) out.push_back("programme:" + p.title);
    return out;
  }

  // Members are built after the fixture base, so its database already exists when a reader is
  // opened.
  SearchEngine engine{db.db->openReader()};
};

TEST_F(SearchIndexUpkeepTest, ImportsMoveWhatTheSearchFinds) {
  const Playlist list =
      seedPlaylist(PlaylistSourceType::m3uFile,
                   writeFile(QStringLiteral("a.m3u"),
                             "#EXTM3U\n#EXTINF:-1 group-title=\"News\",Harbour News\nhttp://h/1.ts\n")
                       .toStdString());
  runImport(list);
  // The first import makes the channel findable.
  EXPECT_EQ(found("harbour"), (std::vector<std::string>{"channel:Harbour News"}));

  writeFile(QStringLiteral("a.m3u"),
            "#EXTM3U\n#EXTINF:-1 group-title=\"News\",Harbour Sport\nhttp://h/2.ts\n");
  runImport(list);
  // The re-import replaces the old channel; "Harbour News" no longer matches.
  EXPECT_EQ(found("harbour"), (std::vector<std::string>{"channel:Harbour Sport"}));

  // One programme for channel "a", on air at kNow.
  server.route("/epg.xml",
               LoopbackResponse::ok("<?xml version=\"1.0\"?><tv><programme start=\"20240101110000 +0000\" "
                                    "stop=\"20240101120000 +0000\" channel=\"a\"><title>Harbour "
                                    "Tonight</title></programme></tv>",
                                    "application/xml"));
  Playlist guide = list;
  guide.epgUrl = server.url(QStringLiteral("/epg.xml")).toString().toStdString();
  runTask(service->importEpg(guide));
  EXPECT_EQ(found("harbour"),
            (std::vector<std::string>{"channel:Harbour Sport", "programme:Harbour Tonight"}));

  // Deleting the playlist row removes everything the search indexed from it.
  db.seed([](SQLite::Database& conn) { conn.exec("DELETE FROM playlists WHERE id = 'p1'"); });
  EXPECT_EQ(found("harbour"), std::vector<std::string>{});
}

}  // namespace
}  // namespace kelv::test
