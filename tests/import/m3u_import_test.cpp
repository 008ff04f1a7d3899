/*
 * Runs M3U and direct-stream imports end to end through the import fixture. Each test seeds a
 * playlist row, supplies the playlist as a local file or from the loopback server, and runs the
 * import. It then queries SQLite for the stored catalogue, the playlist row's health, counts and
 * guide URL, the recorded progress stages and the log lines. Re-import tests change rows between
 * runs to set user choices. They then check that each choice follows its item by stream URL or,
 * failing that, by name. Failure tests first store a good catalogue and check that it survives the
 * failure untouched.
 */
#include "data/services/progress_relay.h"
#include "import_fixture.h"

#include <QCoreApplication>

#include <thread>

namespace kelv::test {
namespace {

// Four #EXTINF entries: two live News channels, a movie in "Movies" and an S01E02 episode in
// "Drama". A final URL without #EXTINF is counted as skipped (entries=4 skipped=1). The url-tvg
// attribute of the header becomes the playlist's guide URL.
const QByteArray kPlaylist =
    "#EXTM3U url-tvg=\"http://guide.test/epg.xml\"\n"
    "#EXTINF:-1 tvg-id=\"one\" group-title=\"News\",News One\n"
    "http://h/live/1.ts\n"
    "#EXTINF:-1 group-title=\"Movies\",Film\n"
    "http://h/movie/2.mkv\n"
    "#EXTINF:-1 group-title=\"Drama\",Show S01E02\n"
    "http://h/series/3.mp4\n"
    "#EXTINF:-1 group-title=\"News\",News Two\n"
    "http://h/live/4.ts\n"
    "http://no-extinf.test/5.ts\n";

using M3uImportTest = ImportFixture;

// The writer thread posts "saving"; an import whose writer finished before
// the UI thread waited for it reports "done" at once. Saving still comes
// first, and is not lost with the relay.
TEST(ProgressRelayTest, AReportComesAfterWhatWasPostedBefore) {
  // Filled by the relay's callback in the order reports are delivered.
  std::vector<ImportStage> seen;
  {
    // The relay lives only inside this block, so it is destroyed before queued events are
    // processed below.
    const ProgressRelay relay([&seen](const ImportProgress& p) { seen.push_back(p.stage); });
    // Joining the thread makes the post happen before the direct report on this thread.
    std::thread([&relay] { relay.post({ImportStage::savingChannels, std::nullopt}); }).join();
    relay.report({ImportStage::done, std::nullopt});
  }
  // Delivers whatever was queued through the Qt event loop after the relay is gone.
  QCoreApplication::processEvents();
  EXPECT_EQ(seen, (std::vector{ImportStage::savingChannels, ImportStage::done}));
}

TEST_F(M3uImportTest, LocalFileBecomesTheCatalogueInOneGo) {
  // seedPlaylist stores the row as playlist id "p1", which all queries here rely on.
  const Playlist p =
      seedPlaylist(PlaylistSourceType::m3uFile, writeFile("list.m3u", kPlaylist).toStdString());

  const ImportSummary summary = runImport(p);

  // Two live channels, one each of the other counts, and no warnings.
  EXPECT_EQ(summary, (ImportSummary{2, 1, 1, 1, {}}));
  // A local file still goes through the downloading and parsing stages before saving.
  EXPECT_EQ(progress, (std::vector{ImportStage::downloading, ImportStage::parsing,
                                   ImportStage::savingChannels, ImportStage::done}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM channels WHERE playlist_id = 'p1'"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM vod_items"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM episodes"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM seasons"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM categories"), 3);
  // "News Two" is the fourth entry but the second live channel, and live ids count channels only.
  EXPECT_EQ(text("SELECT norm_name FROM channels WHERE id = 'p1:m3u:2'"), "news two");
  EXPECT_EQ(text("SELECT health FROM playlists"), "online");
  EXPECT_EQ(text("SELECT epg_url FROM playlists"), "http://guide.test/epg.xml");
  // Packs three counts into one number: 2 live × 100 + 1 vod × 10 + 1 series = 211.
  EXPECT_EQ(count("SELECT live_count * 100 + vod_count * 10 + series_count FROM playlists"), 211);
  EXPECT_GT(count("SELECT last_updated FROM playlists"), 0);
  EXPECT_TRUE(logged(LogLevel::info,
                     QStringLiteral("m3u classified: live=2 vod=1 series=1 episodes=1 categories=3")));
  EXPECT_TRUE(logged(LogLevel::info, QStringLiteral("m3u import ok: bytes=")));
  // The skipped count is the URL line that had no #EXTINF before it.
  EXPECT_TRUE(
      logLine(QStringLiteral("m3u import ok:")).contains(QStringLiteral("entries=4 skipped=1 elapsedMs=")));
}

TEST_F(M3uImportTest, ReimportKeepsTheUsersFlagsAndTheirOwnGuideUrl) {
  const QString path = writeFile("list.m3u", kPlaylist);
  const Playlist p = seedPlaylist(PlaylistSourceType::m3uFile, path.toStdString());
  runImport(p);
  // Writes straight into the database to stand for the user's choices between imports.
  db.seed([](SQLite::Database& c) {
    c.exec(
        "UPDATE channels SET hidden = 1 WHERE id = 'p1:m3u:1'; UPDATE channels SET pinned = 1 WHERE id = "
        "'p1:m3u:2';"
        "UPDATE playlists SET epg_url = 'mine'");
  });

  // The second channel goes: its id does not survive, the first one's does.
  writeFile("list.m3u", "#EXTM3U url-tvg=\"other\"\n#EXTINF:-1,News One\nhttp://h/live/1.ts\n");
  runImport(p);

  // hidden × 10 + pinned = 10: the channel at the same URL keeps its hidden flag.
  EXPECT_EQ(count("SELECT hidden * 10 + pinned FROM channels WHERE id = 'p1:m3u:1'"), 10);
  EXPECT_EQ(count("SELECT COUNT(*) FROM channels"), 1);
  // Entries that vanish from the list leave no movie or series rows behind.
  EXPECT_EQ(count("SELECT COUNT(*) FROM vod_items"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM series"), 0);
  // A guide URL the user set is not replaced by the new list's url-tvg="other".
  EXPECT_EQ(text("SELECT epg_url FROM playlists"), "mine");
}

TEST_F(M3uImportTest, ReimportCarriesEveryChoiceToTheSameItemNotTheSameNumber) {
  // Ids are numbered by position, so Alpha, Bravo and Charlie are p1:m3u:1 to 3, the film is
  // p1:m3u-vod:1 and the episode is p1:m3u-episode:1.
  const QString path = writeFile("list.m3u",
                                 "#EXTM3U\n"
                                 "#EXTINF:-1 group-title=\"News\",Alpha\nhttp://h/live/a.ts\n"
                                 "#EXTINF:-1 group-title=\"News\",Bravo\nhttp://h/live/b.ts\n"
                                 "#EXTINF:-1 group-title=\"News\",Charlie\nhttp://h/live/c.ts\n"
                                 "#EXTINF:-1 group-title=\"Movies\",Film\nhttp://h/movie/f.mkv\n"
                                 "#EXTINF:-1 group-title=\"Drama\",Show S01E01\nhttp://h/series/e1.mp4\n");
  const Playlist p = seedPlaylist(PlaylistSourceType::m3uFile, path.toStdString());
  runImport(p);
  // GIVEN Bravo hidden and a favourite, Charlie pinned, Alpha watched, a group, an order, a resume point
  db.seed([](SQLite::Database& c) {
    c.exec(R"(
      UPDATE channels SET hidden = 1 WHERE id = 'p1:m3u:2';
      UPDATE channels SET pinned = 1 WHERE id = 'p1:m3u:3';
      INSERT INTO profiles (id, name, created_at) VALUES ('u', 'U', 0);
      INSERT INTO favorites VALUES ('u', 'channel', 'p1:m3u:2', 1), ('u', 'movie', 'p1:m3u-vod:1', 2);
      INSERT INTO custom_groups (id, profile_id, name) VALUES ('g', 'u', 'Mine');
      INSERT INTO custom_group_items VALUES ('g', 'channel', 'p1:m3u:3', 0), ('g', 'channel', 'p1:m3u:1', 1);
      INSERT INTO playback_entries (profile_id, content_type, content_id, watched_at, position_seconds)
        VALUES ('u', 'channel', 'p1:m3u:1', 5, 0), ('u', 'episode', 'p1:m3u-episode:1', 6, 600);
      INSERT INTO sort_orders VALUES ('u', 'live:g:news', '["p1:m3u:3","p1:m3u:1","p1:m3u:2","other:1"]');
    )");
  });

  // WHEN the provider puts Xray first, renames Alpha, moves Charlie's stream and drops the film
  writeFile("list.m3u",
            "#EXTM3U\n"
            "#EXTINF:-1 group-title=\"News\",Xray\nhttp://h/live/x.ts\n"
            "#EXTINF:-1 group-title=\"News\",Alpha HD\nhttp://h/live/a.ts\n"
            "#EXTINF:-1 group-title=\"News\",Bravo\nhttp://h/live/b.ts\n"
            "#EXTINF:-1 group-title=\"News\",Charlie\nhttp://h/live/c2.ts\n"
            "#EXTINF:-1 group-title=\"Drama\",Show S01E01\nhttp://h/series/e1.mp4\n");
  // In the new list Xray is 1, Alpha HD 2, Bravo 3 and Charlie 4. Alpha matches by its unchanged
  // URL a.ts, and Charlie matches by its unchanged name despite its new URL.
  runImport(p);

  // THEN every choice sits on its own item again; the film's is gone with it
  EXPECT_EQ(text("SELECT group_concat(name || '=' || hidden || pinned, ' ') FROM (SELECT * FROM channels "
                 "ORDER BY id)"),
            "Xray=00 Alpha HD=00 Bravo=10 Charlie=01");
  // Bravo's favourite moves from p1:m3u:2 to p1:m3u:3, and the film's favourite is dropped.
  EXPECT_EQ(text("SELECT group_concat(content_type || ':' || content_id, ' ') FROM favorites"),
            "channel:p1:m3u:3");
  // The group's items, Charlie then Alpha, are renumbered to 4 and 2 while keeping their order.
  EXPECT_EQ(
      text(
          "SELECT group_concat(content_id, ' ') FROM (SELECT * FROM custom_group_items ORDER BY sort_index)"),
      "p1:m3u:4 p1:m3u:2");
  // Alpha's history now names p1:m3u:2. The episode kept its id, so its 600-second resume point
  // stays.
  EXPECT_EQ(text("SELECT group_concat(content_id || '@' || position_seconds, ' ') FROM (SELECT * FROM "
                 "playback_entries ORDER BY watched_at)"),
            "p1:m3u:2@0 p1:m3u-episode:1@600");
  // Ids inside the stored JSON order are rewritten as well; "other:1", which belongs to no item of
  // this playlist, is left as it was.
  EXPECT_EQ(text("SELECT ordered_ids FROM sort_orders"), R"(["p1:m3u:4","p1:m3u:2","p1:m3u:3","other:1"])");
}

TEST_F(M3uImportTest, ReimportCarriesByNameOnlyOntoNewAddresses) {
  // GIVEN the same channel at two addresses, the first one hidden and a favourite
  const QString path = writeFile("list.m3u",
                                 "#EXTM3U\n"
                                 "#EXTINF:-1 group-title=\"News\",Nabaa TV (720p)\nhttp://h/live/n1.ts\n"
                                 "#EXTINF:-1 group-title=\"News\",Nabaa TV (720p)\nhttp://h/live/n2.ts\n"
                                 "#EXTINF:-1 group-title=\"News\",Other\nhttp://h/live/o.ts\n");
  const Playlist p = seedPlaylist(PlaylistSourceType::m3uFile, path.toStdString());
  // The two copies are p1:m3u:1 (n1) and p1:m3u:2 (n2), and Other is p1:m3u:3.
  runImport(p);
  db.seed([](SQLite::Database& c) {
    c.exec(R"(
      UPDATE channels SET hidden = 1 WHERE id = 'p1:m3u:1';
      UPDATE channels SET pinned = 1 WHERE id = 'p1:m3u:3';
      INSERT INTO profiles (id, name, created_at) VALUES ('u', 'U', 0);
      INSERT INTO favorites VALUES ('u', 'channel', 'p1:m3u:1', 1), ('u', 'channel', 'p1:m3u:3', 2);
    )");
  });

  // WHEN the first address goes away and Other moves to a new address
  writeFile("list.m3u",
            "#EXTM3U\n"
            "#EXTINF:-1 group-title=\"News\",Nabaa TV (720p)\nhttp://h/live/n2.ts\n"
            "#EXTINF:-1 group-title=\"News\",Other\nhttp://h/live/o2.ts\n");
  // The surviving copy at n2 is now p1:m3u:1 and Other at o2 is p1:m3u:2.
  runImport(p);

  // THEN the copy the user left alone stays visible; a new address still takes its name's choices
  EXPECT_EQ(text("SELECT group_concat(name || '=' || hidden || pinned, ' ') FROM (SELECT * FROM channels "
                 "ORDER BY id)"),
            "Nabaa TV (720p)=00 Other=01");
  // The hidden copy's favourite leaves with its address. Other's favourite follows it to its new
  // id by name.
  EXPECT_EQ(text("SELECT group_concat(content_id, ' ') FROM favorites"), "p1:m3u:2");
}

TEST_F(M3uImportTest, DownloadSendsTheUserAgentAndRemovesItsFolder) {
  // The URL carries credentials in its query, so the log check below can show they are not written
  // out.
  server.route("/get.php", LoopbackResponse::ok(kPlaylist, "audio/x-mpegurl"));
  Playlist p = seedPlaylist(
      PlaylistSourceType::m3uUrl,
      server.url(QStringLiteral("/get.php?username=u&password=secret")).toString().toStdString());
  p.userAgent = "Kelv/1";

  EXPECT_EQ(runImport(p).live, 2);
  // The playlist's own user agent is sent as the request header.
  EXPECT_EQ(server.requests().back().header("user-agent"), "Kelv/1");
  // The download's temporary folder is removed once the import ends.
  EXPECT_EQ(temporaryEntries(), 0);
  const QString ok = logLine(QStringLiteral("m3u import ok:"));
  EXPECT_TRUE(ok.contains(QStringLiteral("host=127.0.0.1 status=200 contentType=audio/x-mpegurl")))
      << ok.toStdString();
  // The logged line gives host, status and content type but not the query's password.
  EXPECT_FALSE(ok.contains(QStringLiteral("secret")));
}

struct FailureCase {
  const char* name;
  LoopbackResponse response;
  FailureKind kind;
  std::optional<ParseReason> reason;
  // The start the failure's detail text must have; a prefix check keeps variable tails such as the
  // host out of the table.
  const char* detailStart;
};

// Status codes map to failure kinds. An empty body, an HTML page and a header with an #EXTINF but
// no URL each map to a parse reason. In the HTML detail, the newline, tab and runs of spaces of
// the body collapse to single spaces.
TEST_F(M3uImportTest, FailedDownloadsKeepThePreviousCatalogue) {
  const FailureCase cases[] = {
      {"404", LoopbackResponse::withStatus(404, "gone"), FailureKind::notFound, std::nullopt, "HTTP 404"},
      {"500", LoopbackResponse::withStatus(500), FailureKind::serverError, std::nullopt, "HTTP 500"},
      {"401", LoopbackResponse::withStatus(401), FailureKind::unauthorized, std::nullopt, "HTTP 401"},
      {"empty", LoopbackResponse::ok(""), FailureKind::parse, ParseReason::emptyBody,
       "HTTP 200 with 0 bytes; "},
      {"html",
       LoopbackResponse::ok("<!DOCTYPE html>\n<html>  <body>\tpanel   login</body></html>", "text/html"),
       FailureKind::parse, ParseReason::notPlaylist,
       "no #EXTM3U/#EXTINF marker; starts with \"<!DOCTYPE html> <html> <body> panel login</body></html>\"; "
       "host="},
      {"no entries", LoopbackResponse::ok("#EXTM3U\n#EXTINF:-1,Broken\n"), FailureKind::parse,
       ParseReason::noEntries, "host=127.0.0.1"},
  };
  // A good catalogue is stored first, so each case can show that a failure leaves it in place.
  const Playlist local =
      seedPlaylist(PlaylistSourceType::m3uFile, writeFile("old.m3u", kPlaylist).toStdString());
  runImport(local);
  // Health "slow" is a value no successful import here writes, so finding it unchanged proves the
  // playlist row was not rewritten.
  db.seed(
      [](SQLite::Database& c) { c.exec("UPDATE playlists SET source_type = 'm3uUrl', health = 'slow'"); });

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.route("/list", c.response);
    // Each case starts from the stored playlist but points it at the server's failing route.
    Playlist p = local;
    p.sourceType = PlaylistSourceType::m3uUrl;
    p.url = server.url(QStringLiteral("/list")).toString().toStdString();
    // Progress and logs are cleared per case, so the checks see only this case's stages and lines.
    progress.clear();
    AppLogger::instance().clear();

    // importFailure returns the failure the import raised.
    const AppFailure& failure = importFailure(p);

    EXPECT_EQ(failure.kind(), c.kind);
    if (c.reason) {
      // Parse cases are ParseFailure, which carries the reason.
      EXPECT_EQ(dynamic_cast<const ParseFailure&>(failure).reason(), *c.reason);
    }
    EXPECT_TRUE(failure.detail().value_or(QString()).startsWith(QString::fromUtf8(c.detailStart)))
        << failure.detail().value_or(QString()).toStdString();
    EXPECT_EQ(progress.back(), ImportStage::failed);
    EXPECT_TRUE(logged(LogLevel::error, QStringLiteral("m3u import failed: host=127.0.0.1 status=")));
    EXPECT_TRUE(logged(LogLevel::error, QStringLiteral("playlist import failed: kind=")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM channels"), 2);
    EXPECT_EQ(text("SELECT health FROM playlists"), "slow");
    EXPECT_EQ(temporaryEntries(), 0);
  }
}

TEST_F(M3uImportTest, DownloadsStopAtTheSizeCap) {
  // Replaces the fixture's service with one whose downloads stop at 1000 bytes.
  service = std::make_shared<PlaylistImportService>(db.db, HttpClientFactory::create(), paths, 1000);
  QByteArray big = "#EXTM3U\n";
  while (big.size() < 5000) big += "#EXTINF:-1,Channel\nhttp://h/live/1.ts\n";
  server.route("/big.m3u", LoopbackResponse::ok(big));
  // A guide body of 5000 spaces plus tags, also past the cap.
  server.route("/big.xml", LoopbackResponse::ok("<tv>" + QByteArray(5000, ' ') + "</tv>"));
  Playlist p = seedPlaylist(PlaylistSourceType::m3uUrl,
                            server.url(QStringLiteral("/big.m3u")).toString().toStdString());

  const auto& failure = dynamic_cast<const ParseFailure&>(importFailure(p));
  EXPECT_EQ(failure.reason(), ParseReason::generic);
  // Exceeding the cap is a generic parse failure whose detail names the limit.
  EXPECT_TRUE(failure.detail()->startsWith(QStringLiteral("playlist larger than 1000 bytes; ")));
  EXPECT_EQ(count("SELECT COUNT(*) FROM channels"), 0);
  EXPECT_EQ(temporaryEntries(), 0);

  p.epgUrl = server.url(QStringLiteral("/big.xml")).toString().toStdString();
  // The same cap stops a guide download.
  EXPECT_THROW(runTask(service->importEpg(p)), ParseFailure);
}

TEST_F(M3uImportTest, HeadCheckLooksAtTheFirst4096BytesOnly) {
  const QByteArray bom = "\xEF\xBB\xBF";
  // 5000 '#' characters push the first real #EXTINF past byte 4096.
  const QByteArray lateMarker = QByteArray(5000, '#') + "\n#EXTINF:-1,X\nhttp://h/1\n";
  const Playlist p =
      seedPlaylist(PlaylistSourceType::m3uFile,
                   writeFile("a.m3u", bom + " #EXTM3U\n#EXTINF:-1,A\nhttp://h/1\n").toStdString());
  EXPECT_EQ(runImport(p).live, 1);

  Playlist late = p;
  late.url = writeFile("b.m3u", lateMarker).toStdString();
  const auto& failure = dynamic_cast<const ParseFailure&>(importFailure(late));
  // The marker lies beyond the first 4096 bytes, so the file is rejected as not a playlist.
  EXPECT_EQ(failure.reason(), ParseReason::notPlaylist);
}

TEST_F(M3uImportTest, MissingLocalFileIsNotFound) {
  const Playlist p =
      seedPlaylist(PlaylistSourceType::m3uFile, scratch.filePath(QStringLiteral("none.m3u")).toStdString());
  const auto& failure = importFailure(p);
  EXPECT_EQ(failure.kind(), FailureKind::notFound);
  EXPECT_EQ(failure.detail(), QStringLiteral("local playlist file missing"));
  // A local file's failure log begins with elapsedMs, with no host or status.
  EXPECT_TRUE(logged(LogLevel::error, QStringLiteral("m3u import failed: elapsedMs=")));
}

TEST_F(M3uImportTest, WriteFailureIsAStorageFailureAndRollsBack) {
  // No playlist row: the catalogue rows violate their foreign key.
  Playlist p;
  p.id = "ghost";
  p.sourceType = PlaylistSourceType::m3uFile;
  p.url = writeFile("list.m3u", kPlaylist).toStdString();

  const auto& failure = importFailure(p);

  EXPECT_EQ(failure.kind(), FailureKind::storage);
  // The user sees a generic message; the SQLite text goes only into the detail.
  EXPECT_EQ(failure.message(), QStringLiteral("Local storage error."));
  EXPECT_TRUE(
      failure.detail()->startsWith(QStringLiteral("import write failed: SQLite::Exception: FOREIGN KEY")))
      << failure.detail()->toStdString();
  // The failed write is rolled back, so no channel rows from it remain.
  EXPECT_EQ(count("SELECT COUNT(*) FROM channels"), 0);
}

TEST_F(M3uImportTest, DirectStreamIsOneChannelInItsOwnCategory) {
  const Playlist p = seedPlaylist(PlaylistSourceType::directStream, "http://h/stream.m3u8");
  // An existing pinned row with the id a direct import writes, p1:direct:1.
  db.seed([](SQLite::Database& c) {
    c.exec(
        "INSERT INTO channels (id, playlist_id, name, norm_name, stream_url, pinned) "
        "VALUES ('p1:direct:1', 'p1', 'Old', 'old', 'http://old', 1)");
  });

  // A direct stream is one live channel and nothing else.
  EXPECT_EQ(runImport(p), (ImportSummary{1, 0, 0, 0, {}}));
  // With nothing to download or parse, only the saving and done stages are reported.
  EXPECT_EQ(progress, (std::vector{ImportStage::savingChannels, ImportStage::done}));
  EXPECT_EQ(text("SELECT stream_url || '|' || category_id || '|' || category_name FROM channels"),
            "http://h/stream.m3u8|g:direct streams|Direct Streams");
  // The row for p1:direct:1 is replaced, yet the pinned flag survives.
  EXPECT_EQ(count("SELECT pinned FROM channels"), 1);
  // The category id is "g:" plus the lower-cased name, with sort index 0.
  EXPECT_EQ(text("SELECT id || '|' || kind || '|' || sort_index FROM categories"), "g:direct streams|live|0");

  Playlist noUrl = p;
  noUrl.url.reset();
  // A direct stream without a URL fails validation and leaves the stored channel alone.
  EXPECT_EQ(importFailure(noUrl).kind(), FailureKind::validation);
  EXPECT_EQ(count("SELECT COUNT(*) FROM channels"), 1);
}

}  // namespace
}  // namespace kelv::test
