// Playlist and guide servers the user does not control: what they send may
// not reach local files, and how they send it may not hold an import forever.

#include "data/services/import_scratch.h"
#include "import_fixture.h"
#include "support/fake_panel_server.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <string_view>

namespace kelv::test {
namespace {

using namespace std::chrono_literals;

// The kinds of source a refresh reads: a playlist, a list's guide, a panel
// account and a panel's guide.
enum class Source { playlist, guide, panel, panelGuide };

const char* nameOf(Source source) {
  switch (source) {
    case Source::playlist:
      return "playlist";
    case Source::guide:
      return "guide list";
    case Source::panel:
      return "panel";
    case Source::panelGuide:
      return "panel guide";
  }
  return "?";
}

QByteArray goodPlaylist() {
  QByteArray list = "#EXTM3U\n";
  for (int i = 1; i <= 50; ++i)
    list += "#EXTINF:-1 group-title=\"News\",Channel " + QByteArray::number(i) + "\nhttp://h/live/" +
            QByteArray::number(i) + ".ts\n";
  return list;
}

QByteArray goodGuide() {
  QByteArray guide = "<tv>";
  for (int i = 0; i < 50; ++i) {
    const QByteArray hour = QByteArray::number(10 + i % 10);
    guide += "<programme channel=\"c" + QByteArray::number(i / 10) + "\" start=\"20300101" + hour +
             "0000 +0000\" stop=\"20300101" + hour + "3000 +0000\"><title>Show " + QByteArray::number(i) +
             "</title></programme>";
  }
  return guide + "</tv>";
}

// What `source` answers when it works.
QByteArray goodAnswer(Source source) {
  switch (source) {
    case Source::playlist:
      return goodPlaylist();
    case Source::panel:
      return FakePanelServer::defaultJson("");
    case Source::guide:
    case Source::panelGuide:
      return goodGuide();
  }
  return {};
}

class HostileSourceTest : public ImportFixture {
 protected:
  // Limits far from what the case takes (a fault that fails at once cannot
  // meet them on a loaded machine), or, for a fault that only a limit can
  // end, short ones; retries that do not wait.
  void useLimits(std::chrono::milliseconds receive, std::chrono::milliseconds deadline,
                 std::int64_t maxBytes = PlaylistImportService::kMaxDownloadBytes) {
    PlaylistImportService::DownloadLimits limits;
    limits.maxBytes = maxBytes;
    limits.receiveTimeout = receive;
    limits.playlistDeadline = deadline;
    limits.guideDeadline = deadline;
    auto http = std::make_shared<HttpClient>(
        HttpClientConfig{30s, receive, [](std::chrono::milliseconds, HttpCancelToken*) {
                           return []() -> QCoro::Task<void> { co_return; }();
                         }});
    service = std::make_shared<PlaylistImportService>(db.db, std::move(http), paths, limits);
  }
  void useLongLimits() { useLimits(30s, 120s); }
  void useShortLimits() { useLimits(300ms, 600ms); }

  // The failure a guide import ends with (it must fail with an AppFailure).
  static const AppFailure& guideFailure(QCoro::Task<GuideImportResult> task, std::exception_ptr& keep) {
    static const UnknownFailure none(QStringLiteral("no failure"));
    keep = nullptr;
    try {
      runTask(std::move(task));
    } catch (const AppFailure&) {
      keep = std::current_exception();
      return ErrorMapping::failureOf(keep);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not an app failure: " << e.what();
      return none;
    }
    ADD_FAILURE() << "the guide import did not fail";
    return none;
  }

  static LoopbackResponse trickling(const QByteArray& head) {
    LoopbackResponse response = LoopbackResponse::ok(head + QByteArray(20'000, ' '));
    response.trickle = LoopbackResponse::Trickle{50, 20ms};
    return response;
  }

  // Serves the good answer of `source`, imports it into a new playlist, and
  // remembers what was stored.
  void storeGoodSource(Source source) {
    const std::string id = "p" + std::to_string(++playlists_);
    server.route("/list.m3u", LoopbackResponse::ok(goodPlaylist()));
    server.route("/guide.xml", LoopbackResponse::ok(goodGuide(), "application/xml"));
    panel.answer("", LoopbackResponse::ok(FakePanelServer::defaultJson(""), "application/json"));
    panel.answer(FakePanelServer::kXmltv, LoopbackResponse::ok(goodGuide(), "application/xml"));
    useLongLimits();
    switch (source) {
      case Source::playlist:
        playlist = seedPlaylist(PlaylistSourceType::m3uUrl,
                                server.url(QStringLiteral("/list.m3u")).toString().toStdString(), id);
        runImport(playlist);
        break;
      case Source::guide:
        playlist = seedPlaylist(PlaylistSourceType::m3uUrl, "http://127.0.0.1:1/x.m3u", id);
        playlist.epgUrl = server.url(QStringLiteral("/guide.xml")).toString().toStdString();
        runTask(service->importEpg(playlist));
        break;
      case Source::panel:
      case Source::panelGuide:
        playlist = seedPlaylist(PlaylistSourceType::xtream, panel.baseUrl().toStdString(), id);
        playlist.username = "user";
        if (source == Source::panel) {
          runImport(playlist, "pass");
        } else {
          runTask(service->importEpg(playlist, "pass"));
        }
        break;
    }
    stored = storedRows();
    ASSERT_NE(stored, "0|0|0");
  }

  // Serves `response` where `source` is read.
  void serveFault(Source source, const LoopbackResponse& response) {
    switch (source) {
      case Source::playlist:
        server.route("/list.m3u", response);
        break;
      case Source::guide:
        server.route("/guide.xml", response);
        break;
      case Source::panel:
        panel.answer("", response);
        break;
      case Source::panelGuide:
        panel.answer(FakePanelServer::kXmltv, response);
        break;
    }
  }

  // How `source` is refreshed, and the failure it must end with.
  const AppFailure& refreshFailure(Source source) {
    switch (source) {
      case Source::playlist:
        return importFailure(playlist);
      case Source::panel:
        return importFailure(playlist, "pass");
      case Source::guide:
        return guideFailure(service->importEpg(playlist), kept_);
      case Source::panelGuide:
        return guideFailure(service->importEpg(playlist, "pass"), kept_);
    }
    throw std::logic_error("no such source");
  }

  // The rows a refresh may replace: channels, catalogue items, programmes.
  std::string storedRows() {
    return text(
        "SELECT (SELECT COUNT(*) || ':' || IFNULL(SUM(LENGTH(name)), 0) FROM channels) || '|' || "
        "(SELECT COUNT(*) FROM vod_items) + (SELECT COUNT(*) FROM series) || '|' || "
        "(SELECT COUNT(*) || ':' || IFNULL(SUM(LENGTH(title)), 0) FROM epg_programs)");
  }

  [[nodiscard]] int hitsOf(Source source) const {
    switch (source) {
      case Source::playlist:
        return server.hits("/list.m3u");
      case Source::guide:
        return server.hits("/guide.xml");
      case Source::panel:
        return panel.hits("");
      case Source::panelGuide:
        return panel.hits(FakePanelServer::kXmltv);
    }
    return 0;
  }

  FakePanelServer panel;
  Playlist playlist;
  std::string stored;

 private:
  std::exception_ptr kept_;
  int playlists_ = 0;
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

TEST_F(HostileSourceTest, DeclaredLengthOverTheCapFailsAtOnce) {
  useLimits(30s, 120s, 1000);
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
  std::exception_ptr kept;
  EXPECT_EQ(guideFailure(service->importEpg(guided), kept).kind(), FailureKind::parse);

  // A panel answer says so as a playlist does.
  LoopbackResponse declared = LoopbackResponse::ok("{", "application/json");
  declared.headers.append(qMakePair(QByteArray("Content-Length"), QByteArray("10000000000")));
  declared.stallAfter = 0;
  panel.answer("", declared);
  Playlist account = seedPlaylist(PlaylistSourceType::xtream, panel.baseUrl().toStdString(), "panel");
  account.username = "user";
  const auto& tooLarge = importFailure(account, "pass");
  EXPECT_EQ(tooLarge.kind(), FailureKind::parse);
  EXPECT_TRUE(tooLarge.detail()->contains(QStringLiteral("panel answer larger than")));
}

// Every way a source fails, for every kind of source: the refresh fails
// and says why, within its limits and its memory cap, and what was stored
// stays.
TEST_F(HostileSourceTest, EveryFaultOfEverySourceFailsAndKeepsWhatWasStored) {
  // 64 MiB of spaces once inflated, four times the cap of these refreshes.
  static const LoopbackResponse bomb = LoopbackResponse::gzipEncoded(QByteArray(64 << 20, ' '));
  struct Fault {
    const char* name;
    std::function<LoopbackResponse(Source)> response;
    FailureKind kind;
    bool endsByALimit = false;
  };
  const Fault faults[] = {
      {"404", [](Source) { return LoopbackResponse::withStatus(404, "not here"); }, FailureKind::notFound},
      {"500", [](Source) { return LoopbackResponse::withStatus(500, "oops"); }, FailureKind::serverError},
      {"HTML", [](Source) { return LoopbackResponse::ok("<html><body>Sorry</body></html>", "text/html"); },
       FailureKind::parse},
      {"empty", [](Source) { return LoopbackResponse::ok(""); }, FailureKind::parse},
      {"reset mid-body", [](Source s) { return kBodyCuts[1].of(goodAnswer(s)); }, FailureKind::network},
      {"gzip, cut mid-body", [](Source s) { return kBodyCuts[2].of(goodAnswer(s)); }, FailureKind::network},
      {"redirect loop",
       [](Source s) {
         LoopbackResponse loop = LoopbackResponse::withStatus(302);
         const QByteArray path = s == Source::playlist ? "/list.m3u"
                                 : s == Source::guide  ? "/guide.xml"
                                 : s == Source::panel  ? "/player_api.php"
                                                       : "/xmltv.php";
         loop.headers.append(qMakePair(QByteArray("Location"), path));
         return loop;
       },
       FailureKind::serverError},
      {"gzip bomb", [](Source) { return bomb; }, FailureKind::parse},
      {"silent",
       [](Source) {
         LoopbackResponse silent;
         silent.stall = true;
         return silent;
       },
       FailureKind::timeout, true},
      {"trickle", [](Source s) { return trickling(s == Source::panel ? "{\"user_info\":" : "<tv>"); },
       FailureKind::timeout, true},
  };
  for (const Source source : {Source::playlist, Source::guide, Source::panel, Source::panelGuide}) {
    for (const Fault& fault : faults) {
      SCOPED_TRACE(std::string(nameOf(source)) + ", " + fault.name);
      storeGoodSource(source);
      if (fault.endsByALimit) useShortLimits();
      if (std::string_view(fault.name) == "gzip bomb") useLimits(30s, 120s, std::int64_t(16) << 20);
      serveFault(source, fault.response(source));
      const int hitsBefore = hitsOf(source);
      // A panel without a guide answers with nothing: no failure, nothing replaced.
      if (source == Source::panelGuide && std::string_view(fault.name) == "empty") {
        EXPECT_EQ(runTask(service->importEpg(playlist, "pass")).stored, 0);
        EXPECT_EQ(storedRows(), stored);
        continue;
      }

      const AppFailure& failure = refreshFailure(source);

      EXPECT_EQ(failure.kind(), fault.kind) << failure.toString().toStdString();
      if (fault.kind == FailureKind::parse && std::string_view(fault.name) == "gzip bomb") {
        EXPECT_TRUE(failure.detail().value_or(QString()).contains(QStringLiteral("larger than")))
            << failure.toString().toStdString();
      }
      // A server that said nothing is not asked again the same way.
      if (std::string_view(fault.name) == "silent") {
        EXPECT_EQ(hitsOf(source) - hitsBefore, 1);
      }
      EXPECT_EQ(storedRows(), stored);
      EXPECT_EQ(temporaryEntries(), 0);
    }
  }
}

// A body cut halfway, however it was sent, is never imported as complete:
// each cut fifty times in a row, as a cut that is taken for the end only
// now and then is the one that costs a catalogue.
TEST_F(HostileSourceTest, ABodyCutHalfwayIsNeverImportedFiftyTimesInARow) {
  for (const Source source : {Source::playlist, Source::guide, Source::panel}) {
    SCOPED_TRACE(nameOf(source));
    storeGoodSource(source);
    const QByteArray body = goodAnswer(source);
    for (const BodyCut& cut : kBodyCuts) {
      SCOPED_TRACE(cut.name);
      serveFault(source, cut.of(body));
      for (int run = 0; run < 50; ++run) {
        EXPECT_EQ(refreshFailure(source).kind(), FailureKind::network);
        ASSERT_EQ(storedRows(), stored) << "run " << run;
      }
    }
  }
}

// As a user meets it: a playlist by URL of 2,000 channels, from a server that
// sends no length (the list runs until the connection ends), then refreshes
// that meet a reset halfway. An M3U may end at any line, so only the end of
// the connection tells the cut list from the whole one: every such refresh
// fails, the 2,000 channels stay, and the list closed in order still imports.
TEST_F(HostileSourceTest, ARefreshResetHalfwayWithoutALengthFailsAndKeepsTheChannels) {
  QByteArray list = "#EXTM3U\n";
  for (int i = 1; i <= 2000; ++i) {
    list += "#EXTINF:-1 tvg-id=\"c" + QByteArray::number(i) + "\" group-title=\"News\",Channel " +
            QByteArray::number(i) + "\nhttp://h/live/" + QByteArray::number(i) + ".ts\n";
  }
  LoopbackResponse whole = LoopbackResponse::ok(list, "audio/x-mpegurl");
  whole.unframed = true;
  LoopbackResponse cut = whole;
  cut.dropAfter = list.size() / 2;
  cut.reset = true;
  server.route("/list.m3u", whole);
  useLongLimits();
  playlist = seedPlaylist(PlaylistSourceType::m3uUrl,
                          server.url(QStringLiteral("/list.m3u")).toString().toStdString());

  // GIVEN the list imported whole
  EXPECT_EQ(runImport(playlist).live, 2000);
  stored = storedRows();
  ASSERT_EQ(count("SELECT COUNT(*) FROM channels"), 2000);

  // WHEN refreshes meet the reset halfway
  server.route("/list.m3u", cut);
  for (int run = 0; run < 20; ++run) {
    const AppFailure& failure = refreshFailure(Source::playlist);

    // THEN each fails as a cut download, and what was stored stays
    EXPECT_EQ(failure.kind(), FailureKind::network) << failure.toString().toStdString();
    EXPECT_TRUE(
        failure.detail().value_or(QString()).contains(QStringLiteral("connection closed before the end")))
        << failure.toString().toStdString();
    ASSERT_EQ(storedRows(), stored) << "run " << run;
  }
  EXPECT_EQ(text("SELECT MIN(name) || ' .. ' || MAX(name) FROM channels"), "Channel 1 .. Channel 999");
  EXPECT_EQ(temporaryEntries(), 0);

  // The same server closing in order: the refresh goes through.
  server.route("/list.m3u", whole);
  EXPECT_EQ(runImport(playlist).live, 2000);
  EXPECT_EQ(storedRows(), stored);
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
