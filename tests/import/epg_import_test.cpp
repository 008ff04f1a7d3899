/*
 * Runs the service's guide import against a loopback HTTP server and checks what it leaves in the
 * database. Each test routes responses on `server` and builds a playlist whose epgUrl holds one
 * address or a comma-separated list of them. It then runs `service->importEpg` and inspects the
 * epg_programs and epg_meta rows, the returned result or thrown error, and the log. Some tests
 * first replace `service` with one built with other limits or another HTTP client. Most tests end
 * by checking that no temporary entries are left behind.
 */
#include "import_fixture.h"
#include "support/fake_panel_server.h"
#include "support/gzip_bytes.h"
#include "support/wait.h"

namespace kelv::test {
namespace {

// Two "a" programmes share a start, so only one is kept; the "b" programme has no zone offset. For
// example, 20240101120000 +0200 is 10:00 UTC, which is 1704103200000 ms, the start_utc expected
// below. Episode number "0.4." counts from zero, giving season 1 and episode 5.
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
  // Seeds a playlist with an m3u source and points its guide address at a route on the loopback
  // server.
  Playlist guidePlaylist(const QString& path) {
    Playlist p = seedPlaylist(PlaylistSourceType::m3uUrl, "http://h/list.m3u");
    p.epgUrl = server.url(path).toString().toStdString();
    return p;
  }
  // Keeps only the stored count and drops the per-guide failures; a thrown error reaches the
  // caller unchanged.
  std::int64_t importEpg(const Playlist& p, std::optional<std::string> password = std::nullopt) {
    return runTask(service->importEpg(p, std::move(password))).stored;
  }
  // Turns a thrown import error into a value the test can check; it is null when the import
  // succeeded.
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

  // Two programmes share channel and start: the later stays, and the count is of rows stored.
  EXPECT_EQ(importEpg(p), 2);

  // There are two rows, not three, because the duplicate start on channel "a" collapses into one.
  EXPECT_EQ(count("SELECT COUNT(*) FROM epg_programs WHERE playlist_id = 'p1'"), 2);
  // The title is lowercased into norm_title, the description " D " is trimmed to "D", and the
  // episode label joins S1 and E5 with a middle dot.
  EXPECT_EQ(text("SELECT title || '|' || norm_title || '|' || start_utc || '|' || description || '|' || "
                 "episode_label "
                 "FROM epg_programs WHERE tvg_id = 'a'"),
            "Later Wins|later wins|1704103200000|D|S1 \xC2\xB7 E5");
  // A positive last_updated shows that the refresh time was written.
  EXPECT_GT(count("SELECT last_updated FROM epg_meta WHERE playlist_id = 'p1'"), 0);
  EXPECT_TRUE(logged(LogLevel::info, QStringLiteral("stored 2 programmes")));
  EXPECT_EQ(temporaryEntries(), 0);
}

TEST_F(EpgImportTest, ErrorPagesAndBrokenDocumentsFailAndKeepTheStoredGuide) {
  server.route("/epg.xml", LoopbackResponse::ok(kGuide, "application/xml"));
  const Playlist good = guidePlaylist(QStringLiteral("/epg.xml"));
  importEpg(good);
  const auto metaBefore = count("SELECT last_updated FROM epg_meta");

  // The third case cuts the last 20 bytes, so the document stops partway through a closing tag.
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
    // The error must map to an application failure instead of throwing while it is translated.
    EXPECT_NO_THROW((void)ErrorMapping::failureOf(error));
    // Each failed refresh must leave the two rows from the good import in place.
    EXPECT_EQ(count("SELECT COUNT(*) FROM epg_programs"), 2);
    EXPECT_EQ(count("SELECT last_updated FROM epg_meta"), metaBefore);
  }
  EXPECT_EQ(temporaryEntries(), 0);
}

// Builds a one-programme guide from 12:00 to 13:00 +0300. Passing a different tail lets a caller
// end the document broken instead of closing it.
QByteArray guideOf(const char* channel, const char* title, const char* tail = "</tv>") {
  return QByteArray(
             "<?xml version=\"1.0\"?><tv><programme start=\"20240101120000 +0300\" "
             "stop=\"20240101130000 +0300\" channel=\"") +
         channel + "\"><title>" + title + "</title></programme>" + tail;
}

TEST_F(EpgImportTest, GuideListMergesEveryReadableGuideInOneReplace) {
  server.route("/epg.xml", LoopbackResponse::ok(kGuide));
  Playlist p = guidePlaylist(QStringLiteral("/epg.xml"));
  importEpg(p);

  // Compressed (by content, whatever the name), missing, plain, broken after a programme.
  server.route(
      "/a.xml.gz",
      LoopbackResponse::ok(QByteArray::fromStdString(test::gzipBytes(guideOf("a", "From A").toStdString())),
                           "application/gzip"));
  // There is no .gz in this name: the guide must be recognised as compressed from its bytes.
  server.route("/b", LoopbackResponse::ok(
                         QByteArray::fromStdString(test::gzipBytes(guideOf("b", "From B").toStdString()))));
  server.route("/c.xml", LoopbackResponse::ok(guideOf("a", "Later Wins")));
  server.route("/broken.xml", LoopbackResponse::ok(guideOf("d", "Broken", "<programme")));
  const auto url = [this](const char* path) { return server.url(QString::fromLatin1(path)).toString(); };
  // The list is five guides long, "/gone.xml" has no route, and the spaces around one comma must
  // be tolerated.
  p.epgUrl = (url("/a.xml.gz") + u',' + url("/gone.xml") + QStringLiteral(" , ") + url("/b") + u',' +
              url("/broken.xml") + u',' + url("/c.xml"))
                 .toStdString();

  // "a" from c.xml replaces "From A" because it has the same channel and start and comes later in
  // the list. That leaves one row per channel.
  EXPECT_EQ(importEpg(p), 2);

  EXPECT_EQ(text("SELECT group_concat(tvg_id || '=' || title, ' ') FROM (SELECT * FROM epg_programs "
                 "ORDER BY tvg_id)"),
            "a=Later Wins b=From B");
  // Guides are numbered from 1 in list order, out of the total count.
  EXPECT_TRUE(logged(LogLevel::warning, QStringLiteral("guide 2 of 5 unavailable: ")));
  EXPECT_TRUE(logged(LogLevel::warning, QStringLiteral("guide 4 of 5 not readable: ")));
  EXPECT_TRUE(logged(LogLevel::info, QStringLiteral("stored 2 programmes")));
  EXPECT_EQ(temporaryEntries(), 0);

  // When no guide of the list can be read, the refresh fails and the guide stays.
  p.epgUrl = (url("/gone.xml") + u',' + url("/broken.xml")).toStdString();
  // When no guide in the list can be read, the import throws instead of replacing the stored guide
  // with nothing.
  EXPECT_TRUE(epgError(p));
  EXPECT_EQ(count("SELECT COUNT(*) FROM epg_programs"), 2);
}

TEST_F(EpgImportTest, AGuideThatFailsKeepsItsProgrammesAndIsNamed) {
  // GIVEN three guides stored, one channel each
  server.route("/one.xml", LoopbackResponse::ok(guideOf("a", "Old A")));
  server.route("/two.xml", LoopbackResponse::ok(guideOf("b", "Old B")));
  server.route("/three.xml", LoopbackResponse::ok(guideOf("c", "Old C")));
  const auto url = [this](const char* path) { return server.url(QString::fromLatin1(path)).toString(); };
  Playlist p = guidePlaylist(QStringLiteral("/one.xml"));
  p.epgUrl = (url("/one.xml") + u',' + url("/two.xml") + u',' + url("/three.xml")).toStdString();
  ASSERT_EQ(importEpg(p), 3);
  server.route("/one.xml", LoopbackResponse::ok(guideOf("a", "New A")));
  server.route("/three.xml", LoopbackResponse::ok(guideOf("c", "New C")));

  // The connection is cut after 60 bytes of the body. That case's reason is empty, and every
  // string contains the empty string, so any reason passes.
  LoopbackResponse truncated = LoopbackResponse::ok(guideOf("b", "New B"));
  truncated.dropAfter = 60;
  const struct Case {
    const char* name;
    LoopbackResponse answer;
    const char* reason;
  } cases[] = {
      {"404", LoopbackResponse::withStatus(404, "<html>not here</html>"), "notFound"},
      {"HTML 200", LoopbackResponse::ok("<!DOCTYPE html>\n<html><body>Sign in</body></html>", "text/html"),
       "not a guide"},
      {"HTML 200, not XML", LoopbackResponse::ok("<html><meta charset=utf-8><p>Sign in", "text/html"),
       "not a guide"},
      {"empty 200", LoopbackResponse::ok(""), "not a guide"},
      {"another root", LoopbackResponse::ok("<rss><channel/></rss>", "application/xml"), "not a guide"},
      {"truncated", truncated, ""},
      {"broken after a programme", LoopbackResponse::ok(guideOf("b", "New B", "<programme")), "XML error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppLogger::instance().clear();
    // Only guide two changes between cases; guides one and three serve their new titles every
    // time.
    server.route("/two.xml", c.answer);

    // WHEN guide 2 fails
    const GuideImportResult result = runTask(service->importEpg(p));

    // THEN the others are replaced, guide 2's channel keeps what it had, and the result names it
    EXPECT_EQ(text("SELECT group_concat(tvg_id || '=' || title, ' ') FROM (SELECT * FROM epg_programs "
                   "ORDER BY tvg_id)"),
              "a=New A b=Old B c=New C");
    // The stored count matches the three rows present.
    EXPECT_EQ(result.stored, 3);
    // Exactly one failure is expected, and it carries guide two's address and a reason that
    // depends on the case.
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].address, url("/two.xml"));
    EXPECT_TRUE(result.failures[0].reason.contains(QString::fromLatin1(c.reason)))
        << result.failures[0].reason.toStdString();
    EXPECT_TRUE(logged(LogLevel::warning, QStringLiteral("guide 2 of 3 ")));
  }

  // Once every guide reads again, a channel no guide delivers goes.
  server.route("/two.xml", LoopbackResponse::ok(guideOf("a", "New A")));
  EXPECT_TRUE(runTask(service->importEpg(p)).failures.empty());
  EXPECT_EQ(text("SELECT group_concat(tvg_id || '=' || title, ' ') FROM (SELECT * FROM epg_programs "
                 "ORDER BY tvg_id)"),
            "a=New A c=New C");
  EXPECT_EQ(temporaryEntries(), 0);
}

TEST_F(EpgImportTest, ASilentGuideHoldsBackNoOther) {
  // A long deadline, a short no-byte limit and retries that do not wait.
  PlaylistImportService::DownloadLimits limits;
  // Any single read may wait at most 300 ms without bytes, while the whole guide may take up to 10
  // minutes.
  limits.receiveTimeout = std::chrono::milliseconds(300);
  limits.guideDeadline = std::chrono::minutes(10);
  service = std::make_shared<PlaylistImportService>(
      db.db,
      std::make_shared<HttpClient>(HttpClientConfig{std::chrono::seconds(5), std::chrono::seconds(5),
                                                    [](std::chrono::milliseconds, HttpCancelToken*) {
                                                      // The client's third setting returns a task that
                                                      // finishes at once, so any retry delay costs no
                                                      // time.
                                                      return []() -> QCoro::Task<void> { co_return; }();
                                                    }}),
      paths, limits);
  LoopbackResponse silent;
  silent.stall = true;
  server.route("/silent.xml", silent);
  int silentHitsWhenAsked = -1;
  // Records how often the silent guide had been asked for at the moment the good one is requested.
  server.routeHandler("/good.xml", [&](const LoopbackRequest&) {
    silentHitsWhenAsked = server.hits("/silent.xml");
    return LoopbackResponse::ok(guideOf("a", "Good"));
  });
  Playlist p = guidePlaylist(QStringLiteral("/silent.xml"));
  p.epgUrl = (server.url(QStringLiteral("/silent.xml")).toString() + u',' +
              server.url(QStringLiteral("/good.xml")).toString())
                 .toStdString();

  const GuideImportResult result = runTask(service->importEpg(p));

  // The good guide was asked for while the silent one had its first try; that
  // silence was not asked for again.
  EXPECT_LE(silentHitsWhenAsked, 1);
  // A receive timeout is not retried, so the silent route is hit only once.
  EXPECT_EQ(server.hits("/silent.xml"), 1);
  EXPECT_EQ(result.stored, 1);
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_TRUE(result.failures[0].reason.startsWith(QStringLiteral("timeout")))
      << result.failures[0].reason.toStdString();
}

TEST_F(EpgImportTest, CompressedGuidesMeetTheSizeCapOnTheirInflatedText) {
  // The guide is over 300 bytes once inflated but under 200 bytes packed. The fourth constructor
  // argument sets a 300-byte cap, which must therefore apply to the inflated text.
  const QByteArray xml = guideOf("a", QByteArray(400, 'x').constData());
  const QByteArray packed = QByteArray::fromStdString(test::gzipBytes(xml.toStdString()));
  ASSERT_LT(packed.size(), 200);
  server.route("/epg.xml.gz", LoopbackResponse::ok(packed));
  service = std::make_shared<PlaylistImportService>(db.db, HttpClientFactory::create(), paths, 300);

  const auto error = epgError(guidePlaylist(QStringLiteral("/epg.xml.gz")));

  ASSERT_TRUE(error);
  EXPECT_TRUE(ErrorMapping::failureOf(error).detail()->contains(QStringLiteral("larger than 300 bytes")));
  EXPECT_EQ(count("SELECT COUNT(*) FROM epg_programs"), 0);
  EXPECT_EQ(temporaryEntries(), 0);
}

TEST_F(EpgImportTest, NothingToStoreLeavesEverythingAsItWas) {
  // This programme has no start, stop or title, so nothing can be stored from it.
  server.route("/none.xml", LoopbackResponse::ok("<tv><programme channel=\"a\"/></tv>"));
  Playlist p = guidePlaylist(QStringLiteral("/none.xml"));
  EXPECT_EQ(importEpg(p), 0);
  // With no guide address at all, the import also stores 0 and writes no meta row.
  p.epgUrl.reset();
  EXPECT_EQ(importEpg(p), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM epg_meta"), 0);
}

TEST_F(EpgImportTest, GuideOfADeletedPlaylistWritesNothing) {
  server.route("/epg.xml", LoopbackResponse::ok(kGuide));
  Playlist p = guidePlaylist(QStringLiteral("/epg.xml"));
  // The playlist row is removed before the import, so the import must write nothing for it.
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

  // With a password, the panel's XMLTV endpoint is used and the playlist's own epgUrl is never
  // requested.
  EXPECT_EQ(importEpg(p, "pass"), 2);
  EXPECT_EQ(panel.hits(FakePanelServer::kXmltv), 1);
  EXPECT_EQ(server.hits("/epg.xml"), 0);

  // Without a password, the import falls back to epgUrl.
  EXPECT_EQ(importEpg(p), 2);
  EXPECT_EQ(server.hits("/epg.xml"), 1);
}

// A guide that has arrived is stored at once: a silent one of the same list
// holds back none of it.
TEST_F(EpgImportTest, GuidesThatArriveAreStoredWhileASilentOneWaits) {
  LoopbackResponse silent;
  silent.stall = true;
  // The first request to "/silent.xml" stalls; any later request gets a 404.
  server.routeSequence("/silent.xml", {silent, LoopbackResponse::withStatus(404)});
  server.route("/guide.xml", LoopbackResponse::ok(kGuide, "application/xml"));
  Playlist p = seedPlaylist(PlaylistSourceType::m3uUrl, "http://127.0.0.1:1/x.m3u");
  p.epgUrl = server.url(QStringLiteral("/silent.xml")).toString().toStdString() + "," +
             server.url(QStringLiteral("/guide.xml")).toString().toStdString();
  std::optional<GuideImportResult> result;
  // The coroutine writes `result` only when the import finishes, so has_value() shows whether it
  // has completed. `refresh` holds the task.
  auto refresh = [](std::shared_ptr<PlaylistImportService> service, Playlist playlist,
                    std::optional<GuideImportResult>& out) -> QCoro::Task<void> {
    out = co_await service->importEpg(std::move(playlist));
  }(service, p, result);

  // WHEN the working guide has arrived, THEN its programmes are there while the other says nothing
  const bool stored = test::waitFor([&] { return count("SELECT COUNT(*) FROM epg_programs") == 2; });
  EXPECT_TRUE(stored);
  EXPECT_FALSE(result.has_value());
  // AND once the silent one ends, the refresh names it and keeps what arrived
  server.closeConnections();
  KELV_WAIT_TRUE(result.has_value());
  EXPECT_EQ(result->stored, 2);
  ASSERT_EQ(result->failures.size(), 1u);
  EXPECT_TRUE(result->failures[0].address.endsWith(QStringLiteral("/silent.xml")));
}

}  // namespace
}  // namespace kelv::test
