// A data file with a damaged page, met as a user meets it: the app starts,
// the Series page reads the damaged table, one message says what happened and
// what to do, and its button rebuilds the series while the user's choices stay.
#include "support/damaged_database.h"
#include "app/app_lifetime.h"
#include "app/app_main.h"
#include "app/providers.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client_factory.h"
#include "data/datasources/local/app_database.h"
#include "data/datasources/local/database_health.h"
#include "data/datasources/local/sql_statement.h"
#include "data/services/playlist_import_service.h"
#include "features/tools/presentation/diagnostics_view_model.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/fake_window_manager.h"
#include "support/loopback_http_server.h"
#include "support/mouse_click.h"
#include "support/screen_window.h"
#include "support/temp_database.h"
#include "support/wait.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

namespace kelv {
namespace {

QQuickItem* findIn(QQuickView& view, const char* name) {
  return qobject_cast<QQuickItem*>(test::ScreenWindow::findIn(view.contentItem(), QString::fromLatin1(name)));
}

// The whole start-up runs once per process: this program walks it once.
TEST(DamagedDatabaseTest, TheDamageIsSaidOnceAndItsRefreshRebuildsTheSeries) {
  L10n::setCurrentLanguage(QStringLiteral("en"));
  test::LoopbackHttpServer server;
  server.route("/shows.m3u", test::LoopbackResponse::ok(test::manyShowsPlaylist("http://127.0.0.1:1")));
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
  const QString support = dir.filePath(QStringLiteral("support"));

  // GIVEN a catalogue with the user's favourite and position on it, and one
  // page of the series table overwritten
  QString file;
  {
    auto db = AppDatabase::open(support);
    file = db->path();
    test::runTask(db->write([url = server.url(QStringLiteral("/shows.m3u")).toString().toStdString()](
                                SQLite::Database& c) {
      sql::execute(
          c, "INSERT INTO playlists (id, name, source_type, url) VALUES ('p1', 'Shows', 'm3uUrl', ?)", url);
      c.exec(
          "INSERT INTO profiles (id, name, created_at) VALUES ('me', 'Me', 0);"
          "INSERT INTO settings VALUES ('app_settings', '{\"lastProfileId\":\"me\"}');");
    }));
    PlaylistImportService service(db, HttpClientFactory::create(), test::temporaryPaths(dir));
    Playlist playlist;
    playlist.id = "p1";
    playlist.sourceType = PlaylistSourceType::m3uUrl;
    playlist.url = server.url(QStringLiteral("/shows.m3u")).toString().toStdString();
    test::runTask(service.import(playlist));
    test::runTask(db->write([](SQLite::Database& c) {
      c.exec(
          "INSERT INTO favorites SELECT 'me', 'channel', id, 1 FROM channels;"
          "INSERT INTO playback_entries SELECT 'me', 'episode', id, 5, 45, 3300, 0 FROM episodes "
          "WHERE stream_url LIKE '%/series/7.mp4';");
    }));
  }
  ASSERT_TRUE(test::damageTablePage(file, "series"));

  // WHEN the app starts and the user opens the series
  AppLogger::instance().clear();
  AppLifetime lifetime;
  QQuickView view;  // as the host makes it
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.resize(1280, 800);
  view.show();
  ASSERT_TRUE(test::runTask(appMain(lifetime, view,
                                    {.paths = test::temporaryPaths(dir),
                                     .screens = test::oneDisplay(),
                                     .windowManager = std::make_shared<test::FakeWindowManager>()},
                                    {})));
  state::Container& container = *lifetime.container();
  container.read(routerProvider)->go(QStringLiteral("/series"));

  // THEN one message says so, and Diagnostics lists the damage as errors
  QObject* dialog = nullptr;
  KELV_WAIT_TRUE((dialog = test::ScreenWindow::findIn(view.contentItem(),
                                                      QStringLiteral("databaseDamagedDialog"))) != nullptr &&
                 dialog->property("opened").toBool());
  QQuickItem* refresh = findIn(view, "databaseDamagedRefresh");
  ASSERT_NE(refresh, nullptr);
  DiagnosticsViewModel diagnostics(container, nullptr);
  const auto& problems = diagnostics.problems()->entries();
  EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const OptionEntry& row) {
    return row.icon == QStringLiteral("error") &&
           row.label.startsWith(QStringLiteral("data: database damaged"));
  }));
  const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/screens");
  QDir().mkpath(shots);
  view.grabWindow().save(shots + QStringLiteral("/damaged-database-series-en-1280.png"));

  // WHEN the user takes the message's refresh
  test::clickCentre(view, *refresh);
  KELV_WAIT_TRUE(!dialog->property("visible").toBool());

  // THEN the series come back, the favourite and the position stay, and the
  // pages met again with the damage gone open no second message
  auto db = container.read(appDatabaseProvider);
  const auto seriesRead = [&db] {
    try {
      return db->db().execAndGet("SELECT COUNT(title) FROM series").getInt64() == 60;
    } catch (const SQLite::Exception&) {
      return false;  // still damaged
    }
  };
  KELV_WAIT_TRUE(seriesRead());
  EXPECT_EQ(db->db().execAndGet("PRAGMA integrity_check(series)").getString(), "ok");
  EXPECT_EQ(db->db()
                .execAndGet("SELECT COUNT(*) FROM favorites f JOIN channels c ON c.id = f.content_id")
                .getInt64(),
            1);
  EXPECT_EQ(
      db->db()
          .execAndGet("SELECT e.stream_url FROM playback_entries p JOIN episodes e ON e.id = p.content_id")
          .getString(),
      "http://127.0.0.1:1/series/7.mp4");
  container.read(routerProvider)->go(QStringLiteral("/home"));
  container.read(routerProvider)->go(QStringLiteral("/series"));
  KELV_WAIT_TRUE(
      test::ScreenWindow::findIn(view.contentItem(), QStringLiteral("cell-p1:m3u-series:show number 0 "
                                                                    "with a long enough name")) != nullptr);
  EXPECT_FALSE(dialog->property("visible").toBool());
  EXPECT_FALSE(DatabaseHealth::instance().untold());
  // As the host ends: the series grid may still be making its items.
  finishView(view);
}

// The message as it is drawn, in both directions and window sizes.
TEST(DamagedDatabaseTest, TheMessageFitsInBothDirectionsAndSizes) {
  test::TempDatabase data;
  state::Container container({appDatabaseProvider.overrideWithValue(data.db)});
  for (const char* language : {"en", "ar"}) {
    for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(size.width()));
      test::useLanguage(container, language);
      DatabaseHealth::instance().reset();
      test::ScreenWindow screen(
          container, QByteArray("import QtQuick\nimport Kelv\nItem { DatabaseDamagedDialog {} }"), size);
      // What SQLite's log says when a read meets a damaged page.
      DatabaseHealth::instance().report(11, "database corruption at line 1 of [test]");
      auto* dialog = screen.find<QObject>(QStringLiteral("databaseDamagedDialog"));
      ASSERT_NE(dialog, nullptr);
      KELV_WAIT_TRUE(dialog->property("opened").toBool());
      auto* message = screen.find<QQuickItem>(QStringLiteral("databaseDamagedMessage"));
      ASSERT_NE(message, nullptr);
      EXPECT_EQ(message->property("text").toString(), L10n::current().databaseDamagedMessage());
      EXPECT_TRUE(
          screen.textsFit({QStringLiteral("databaseDamagedMessage"), QStringLiteral("databaseDamagedRefresh"),
                           QStringLiteral("databaseDamagedClose")}));
      screen.grab(QStringLiteral("damaged-database-message-%1-%2")
                      .arg(QString::fromLatin1(language))
                      .arg(size.width()));
      ASSERT_TRUE(screen.click(QStringLiteral("databaseDamagedClose")));
      KELV_WAIT_TRUE(!message->isVisible());
      EXPECT_FALSE(DatabaseHealth::instance().untold());
    }
  }
  test::useLanguage(container, "en");
}

}  // namespace
}  // namespace kelv
