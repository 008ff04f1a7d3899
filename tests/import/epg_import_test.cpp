#include "import_fixture.h"
#include "support/fake_panel_server.h"

namespace kelv::test {
namespace {

const QByteArray kGuide =
    "<?xml version=\"1.0\"?><tv>"
    "<programme start=\"20240101120000 +0200\" stop=\"20240101130000 +0200\" "
    "channel=\"a\"><title>First</title></programme>"
    "<programme start=\"20240101120000 +0200\" stop=\"20240101140000 +0200\" channel=\"a\"><title>Later "
    "Wins</title>"
    "<desc> D </desc><episode-num system=\"xmltv_ns\">0.4.</episode-num></programme>"
    "<programme start=\"20240101130000\" stop=\"20240101140000\" "
    "channel=\"b\"><title>Other</title></programme>"
    "</tv>";

class EpgImportTest : public ImportFixture {
 protected:
  Playlist guidePlaylist(const QString& path) {
    Playlist p = seedPlaylist(PlaylistSourceType::m3uUrl, "http://h/list.m3u");
    p.epgUrl = server.url(path).toString().toStdString();
    return p;
  }
  std::int64_t importEpg(const Playlist& p, std::optional<std::string> password = std::nullopt) {
    return runTask(service->importEpg(p, std::move(password)));
  }
  std::exception_ptr epgError(const Playlist& p) {
    try {
      importEpg(p);
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  }
};

TEST_F(EpgImportTest, StoresEveryProgrammeOfTheDocument) {
  server.route("/epg.xml", LoopbackResponse::ok(kGuide, "application/xml"));
  const Playlist p = guidePlaylist(QStringLiteral("/epg.xml"));

  EXPECT_EQ(importEpg(p), 3);

  EXPECT_EQ(count("SELECT COUNT(*) FROM epg_programs WHERE playlist_id = 'p1'"), 2);
  EXPECT_EQ(text("SELECT title || '|' || norm_title || '|' || start_utc || '|' || description || '|' || "
                 "episode_label "
                 "FROM epg_programs WHERE tvg_id = 'a'"),
            "Later Wins|later wins|1704103200000|D|S1 \xC2\xB7 E5");
  EXPECT_GT(count("SELECT last_updated FROM epg_meta WHERE playlist_id = 'p1'"), 0);
  EXPECT_TRUE(logged(LogLevel::info, QStringLiteral("stored 3 programmes")));
  EXPECT_EQ(temporaryEntries(), 0);
}

TEST_F(EpgImportTest, ErrorPagesAndBrokenDocumentsFailAndKeepTheStoredGuide) {
  server.route("/epg.xml", LoopbackResponse::ok(kGuide, "application/xml"));
  const Playlist good = guidePlaylist(QStringLiteral("/epg.xml"));
  importEpg(good);
  const auto metaBefore = count("SELECT last_updated FROM epg_meta");

  const std::pair<const char*, LoopbackResponse> cases[] = {
      {"404", LoopbackResponse::withStatus(404, "<html>not here</html>")},
      {"503", LoopbackResponse::withStatus(503)},
      {"not well-formed", LoopbackResponse::ok(kGuide.left(kGuide.size() - 20), "application/xml")},
  };
  for (const auto& [name, response] : cases) {
    SCOPED_TRACE(name);
    server.route("/bad.xml", response);
    Playlist p = good;
    p.epgUrl = server.url(QStringLiteral("/bad.xml")).toString().toStdString();
    const auto error = epgError(p);
    ASSERT_TRUE(error);
    EXPECT_NO_THROW((void)ErrorMapping::failureOf(error));
    EXPECT_EQ(count("SELECT COUNT(*) FROM epg_programs"), 2);
    EXPECT_EQ(count("SELECT last_updated FROM epg_meta"), metaBefore);
  }
  EXPECT_EQ(temporaryEntries(), 0);
}

TEST_F(EpgImportTest, NothingToStoreLeavesEverythingAsItWas) {
  server.route("/empty.xml", LoopbackResponse::ok(""));
  server.route("/none.xml", LoopbackResponse::ok("<tv><programme channel=\"a\"/></tv>"));
  Playlist p = guidePlaylist(QStringLiteral("/empty.xml"));
  EXPECT_EQ(importEpg(p), 0);
  p.epgUrl = server.url(QStringLiteral("/none.xml")).toString().toStdString();
  EXPECT_EQ(importEpg(p), 0);
  p.epgUrl.reset();
  EXPECT_EQ(importEpg(p), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM epg_meta"), 0);
}

TEST_F(EpgImportTest, GuideOfADeletedPlaylistWritesNothing) {
  server.route("/epg.xml", LoopbackResponse::ok(kGuide));
  Playlist p = guidePlaylist(QStringLiteral("/epg.xml"));
  db.seed([](SQLite::Database& c) { c.exec("DELETE FROM playlists"); });

  EXPECT_EQ(importEpg(p), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM epg_programs") + count("SELECT COUNT(*) FROM epg_meta"), 0);
}

TEST_F(EpgImportTest, PanelGuideWinsOnlyWithAStoredPassword) {
  FakePanelServer panel;
  server.route("/epg.xml", LoopbackResponse::ok(kGuide));
  Playlist p = seedPlaylist(PlaylistSourceType::xtream, panel.baseUrl().toStdString());
  p.username = "user";
  p.epgUrl = server.url(QStringLiteral("/epg.xml")).toString().toStdString();

  EXPECT_EQ(importEpg(p, "pass"), 2);
  EXPECT_EQ(panel.hits(FakePanelServer::kXmltv), 1);
  EXPECT_EQ(server.hits("/epg.xml"), 0);

  EXPECT_EQ(importEpg(p), 3);
  EXPECT_EQ(server.hits("/epg.xml"), 1);
}

}  // namespace
}  // namespace kelv::test
