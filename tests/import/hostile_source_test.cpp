// Playlist and guide servers the user does not control: what they send may
// not reach local files, and how they send it may not hold an import forever.

#include "data/services/import_scratch.h"
#include "import_fixture.h"
#include "support/fake_panel_server.h"

#include <QDateTime>

#include <chrono>

namespace kelv::test {
namespace {

using namespace std::chrono_literals;

class HostileSourceTest : public ImportFixture {
 protected:
  // Short limits so that a deadline test waits a fraction of a second, and
  // retries that do not wait.
  void useShortLimits(std::int64_t maxBytes = PlaylistImportService::kMaxDownloadBytes,
                      std::chrono::milliseconds deadline = 400ms) {
    PlaylistImportService::DownloadLimits limits;
    limits.maxBytes = maxBytes;
    limits.receiveTimeout = 2s;
    limits.playlistDeadline = deadline;
    limits.guideDeadline = deadline;
    auto http = std::make_shared<HttpClient>(HttpClientConfig{
        2s, 2s, [](std::chrono::milliseconds) { return []() -> QCoro::Task<void> { co_return; }(); }});
    service = std::make_shared<PlaylistImportService>(db.db, std::move(http), paths, limits);
  }

  // The failure a guide import ends with (it must fail with an AppFailure).
  static FailureKind guideFailure(QCoro::Task<GuideImportResult> task) {
    try {
      runTask(std::move(task));
    } catch (const AppFailure& failure) {
      return failure.kind();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not an app failure: " << e.what();
      return FailureKind::unknown;
    }
    ADD_FAILURE() << "the guide import did not fail";
    return FailureKind::unknown;
  }

  static LoopbackResponse trickling(const QByteArray& head) {
    LoopbackResponse response = LoopbackResponse::ok(head + QByteArray(20'000, ' '));
    response.trickle = LoopbackResponse::Trickle{50, 20ms};
    return response;
  }

  FakePanelServer panel;
};

const QByteArray kLocalFiles =
    "#EXTM3U\n"
    "#EXTINF:-1 tvg-logo=\"file:///etc/logo.png\",Disk\n"
    "file:///etc/passwd\n"
    "#EXTINF:-1 tvg-logo=\"http://h/n.png\" catchup-source=\" FILE:/etc/{utc}\",Net\n"
    "http://h/live/1.ts\n";

TEST_F(HostileSourceTest, PlaylistFromTheNetworkStoresNoLocalFile) {
  server.route("/list.m3u", LoopbackResponse::ok(kLocalFiles));
  const Playlist remote = seedPlaylist(PlaylistSourceType::m3uUrl,
                                       server.url(QStringLiteral("/list.m3u")).toString().toStdString());

  const ImportSummary summary = runImport(remote);

  EXPECT_EQ(summary.live, 1);
  EXPECT_EQ(summary.skipped, 1);
  EXPECT_EQ(text("SELECT name || ' ' || logo_url || ' ' || IFNULL(catchup_source, '-') FROM channels"),
            "Net http://h/n.png -");

  // Opened from disk by the user, the same lines are the user's own.
  const Playlist local =
      seedPlaylist(PlaylistSourceType::m3uFile, writeFile("list.m3u", kLocalFiles).toStdString(), "p2");
  EXPECT_EQ(runImport(local).live, 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM channels WHERE playlist_id = 'p2' AND (stream_url LIKE 'file:%' OR "
                  "catchup_source LIKE '%file:%')"),
            2);
}

TEST_F(HostileSourceTest, EndlessDownloadsEndAtTheirDeadlineAsTimeouts) {
  useShortLimits();
  server.route("/trickle.m3u", trickling("#EXTM3U\n#EXTINF:-1,A\nhttp://h/1\n"));
  server.route("/trickle.xml", trickling("<tv>"));
  LoopbackResponse silent;
  silent.stall = true;
  server.route("/silent.m3u", silent);

  for (const char* path : {"/trickle.m3u", "/silent.m3u"}) {
    SCOPED_TRACE(path);
    const Playlist p =
        seedPlaylist(PlaylistSourceType::m3uUrl, server.url(QString::fromUtf8(path)).toString().toStdString(),
                     std::string("p") + path);
    EXPECT_EQ(importFailure(p).kind(), FailureKind::timeout);
  }
  // The deadline covers every try: the silent server is asked once.
  EXPECT_EQ(server.hits("/silent.m3u"), 1);

  Playlist guided = seedPlaylist(PlaylistSourceType::m3uUrl, "http://127.0.0.1:1/x.m3u", "guided");
  guided.epgUrl = server.url(QStringLiteral("/trickle.xml")).toString().toStdString();
  EXPECT_EQ(guideFailure(service->importEpg(guided)), FailureKind::timeout);

  // A panel's xmltv.php gets the guide's limit.
  panel.answer(FakePanelServer::kXmltv, trickling("<tv>"));
  Playlist account = seedPlaylist(PlaylistSourceType::xtream, panel.baseUrl().toStdString(), "panel");
  account.username = "user";
  EXPECT_EQ(guideFailure(service->importEpg(account, "pass")), FailureKind::timeout);
  EXPECT_EQ(temporaryEntries(), 0);
}

TEST_F(HostileSourceTest, DeclaredLengthOverTheCapFailsAtOnce) {
  useShortLimits(1000);
  // Announces more than the cap, then sends nothing: only the head can end it.
  LoopbackResponse announced = LoopbackResponse::ok("#EXTM3U\n");
  announced.headers.append(qMakePair(QByteArray("Content-Length"), QByteArray("5000000000")));
  announced.stallAfter = 0;
  server.route("/big", announced);
  const Playlist p =
      seedPlaylist(PlaylistSourceType::m3uUrl, server.url(QStringLiteral("/big")).toString().toStdString());

  const auto& failure = dynamic_cast<const ParseFailure&>(importFailure(p));
  EXPECT_TRUE(failure.detail()->startsWith(QStringLiteral("playlist larger than 1000 bytes; ")));

  Playlist guided = p;
  guided.epgUrl = server.url(QStringLiteral("/big")).toString().toStdString();
  EXPECT_EQ(guideFailure(service->importEpg(guided)), FailureKind::parse);
}

TEST_F(HostileSourceTest, GuideTransportErrorsAreAppFailures) {
  useShortLimits(PlaylistImportService::kMaxDownloadBytes, 10s);
  server.route("/loop", [] {
    LoopbackResponse r = LoopbackResponse::withStatus(302);
    r.headers.append(qMakePair(QByteArray("Location"), QByteArray("/loop")));
    return r;
  }());
  LoopbackResponse reset = LoopbackResponse::ok(QByteArray(5000, ' '));
  reset.dropAfter = 10;
  server.route("/reset", reset);
  const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::refusedPort()) + "/g";

  int n = 0;
  const std::pair<std::string, FailureKind> cases[] = {
      {server.url(QStringLiteral("/loop")).toString().toStdString(), FailureKind::serverError},
      {server.url(QStringLiteral("/reset")).toString().toStdString(), FailureKind::network},
      {refused, FailureKind::network}};
  for (const auto& [url, kind] : cases) {
    SCOPED_TRACE(url);
    Playlist p =
        seedPlaylist(PlaylistSourceType::m3uUrl, "http://127.0.0.1:1/x.m3u", "g" + std::to_string(++n));
    p.epgUrl = url;
    EXPECT_EQ(guideFailure(service->importEpg(p)), kind);
  }
}

TEST_F(HostileSourceTest, PanelAnswersEndAsPlaylistDownloadsDoAndSaySo) {
  useShortLimits();
  Playlist account = seedPlaylist(PlaylistSourceType::xtream, panel.baseUrl().toStdString(), "panel");
  account.username = "user";

  // Declared far over the cap, then nothing: only the head can end it.
  LoopbackResponse declared = LoopbackResponse::ok("{", "application/json");
  declared.headers.append(qMakePair(QByteArray("Content-Length"), QByteArray("10000000000")));
  declared.stallAfter = 0;
  panel.answer("", declared);
  const auto& tooLarge = importFailure(account, "pass");
  EXPECT_EQ(tooLarge.kind(), FailureKind::parse);
  EXPECT_TRUE(tooLarge.detail()->contains(QStringLiteral("panel answer larger than")));

  LoopbackResponse loop = LoopbackResponse::withStatus(302);
  loop.headers.append(qMakePair(QByteArray("Location"), QByteArray("/player_api.php")));
  panel.answer("", loop);
  EXPECT_EQ(importFailure(account, "pass").kind(), FailureKind::serverError);

  // Trickling without end meets the playlists' overall deadline (400 ms here).
  panel.answer("", trickling("{\"user_info\":"));
  EXPECT_EQ(importFailure(account, "pass").kind(), FailureKind::timeout);
}

TEST_F(HostileSourceTest, LeftoversOfEarlierRunsAreRemovedAtStart) {
  const QDir root(scratch.filePath(QStringLiteral("tmp")));
  for (const char* name : {"quorvanta_importAb12Cd", "quorvanta_epgXy34Zw", "other_folder"}) {
    root.mkpath(QString::fromUtf8(name));
    QFile file(root.filePath(QString::fromUtf8(name) + QStringLiteral("/partial")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#EXTM3U\n#EXTINF:-1,half");
  }

  // Folders still being written (by a running import) stay.
  EXPECT_EQ(ImportScratch::removeLeftovers(root.path()), 0);
  EXPECT_EQ(ImportScratch::removeLeftovers(root.path(), QDateTime::currentDateTimeUtc().addSecs(60)), 2);
  EXPECT_EQ(root.entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("other_folder")});
}

}  // namespace
}  // namespace kelv::test
