// A data file with a damaged page, met as a user meets it: the app starts,
// a page reads the damaged table, one message says what is damaged and what
// helps, and the user goes on from there.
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
#include "features/playlists/application/playlists_controller.h"
#include "features/settings/presentation/settings_playlists_model.h"
#include "features/tools/presentation/diagnostics_view_model.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"
#include "shared/widgets/popups/option_list_model.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/fake_window_manager.h"
#include "support/focus_ring.h"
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

// The user's choices as stored: every favourite, group item and playback
// entry with the stream it names, or "unresolved".
std::string storedChoices(SQLite::Database& db, std::initializer_list<const char*> tables = {
                                                    "favorites", "custom_group_items", "playback_entries"}) {
  std::string out;
  for (const char* table : tables) {
    out +=
        db.execAndGet(std::string("SELECT IFNULL(group_concat(r, ' | '), '') FROM (SELECT t.content_type || "
                                  "':' || COALESCE(c.stream_url, v.stream_url, e.stream_url, s.title, "
                                  "'unresolved') AS r FROM ") +
                      table +
                      " t LEFT JOIN channels c ON c.id = t.content_id LEFT JOIN vod_items v ON v.id = "
                      "t.content_id LEFT JOIN episodes e ON e.id = t.content_id LEFT JOIN series s ON "
                      "s.id = t.content_id ORDER BY r)")
            .getString() +
        "\n";
  }
  return out;
}

// The app as the host starts it, over a data file holding one M3U playlist
// and the user's favourites, group item, positions and history on it, after
// one page of a table was overwritten.
class DamagedDatabaseWalk : public ::testing::Test {
 protected:
  DamagedDatabaseWalk() {
    L10n::setCurrentLanguage(QStringLiteral("en"));
    QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
    serve(30);
  }

  // The playlist the server gives from now on: `count` of each kind.
  void serve(int count) {
    QByteArray m3u = test::mixedPlaylist("http://127.0.0.1:1");
    for (int i = 30; i < count; ++i) {
      m3u += "#EXTINF:-1 group-title=\"News\",Extra channel " + QByteArray::number(i) +
             "\nhttp://127.0.0.1:1/live/extra" + QByteArray::number(i) + ".ts\n";
    }
    server.route("/mixed.m3u", test::LoopbackResponse::ok(m3u));
  }

  // GIVEN the stored catalogue and choices, then one page of `table` overwritten.
  void seedAndDamage(const std::string& table, test::Damage damage = test::Damage::noise) {
    const QString support = dir.filePath(QStringLiteral("support"));
    QString file;
    {
      auto db = AppDatabase::open(support);
      file = db->path();
      const std::string url = server.url(QStringLiteral("/mixed.m3u")).toString().toStdString();
      test::runTask(db->write([url](SQLite::Database& c) {
        sql::execute(
            c, "INSERT INTO playlists (id, name, source_type, url) VALUES ('p1', 'Mixed', 'm3uUrl', ?)", url);
        c.exec(
            "INSERT INTO profiles (id, name, created_at) VALUES ('me', 'Me', 0);"
            "INSERT INTO settings VALUES ('app_settings', '{\"lastProfileId\":\"me\"}');");
        // Sessions of profiles long gone: the settings span several pages.
        c.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
            "INSERT INTO settings SELECT 'multi_screen_session.old' || i, printf('%.300c', 'x') FROM n");
      }));
      PlaylistImportService service(db, HttpClientFactory::create(), test::temporaryPaths(dir));
      Playlist playlist;
      playlist.id = "p1";
      playlist.sourceType = PlaylistSourceType::m3uUrl;
      playlist.url = url;
      test::runTask(service.import(playlist));
      test::runTask(db->write([](SQLite::Database& c) {
        c.exec(
            "INSERT INTO custom_groups (id, profile_id, name) VALUES ('g', 'me', 'Mine');"
            "INSERT INTO favorites SELECT 'me', 'channel', id, 1 FROM channels "
            "WHERE stream_url LIKE '%/live/3.ts';"
            "INSERT INTO favorites SELECT 'me', 'movie', id, 2 FROM vod_items "
            "WHERE stream_url LIKE '%/movie/3.mp4';"
            "INSERT INTO custom_group_items SELECT 'g', 'channel', id, 0 FROM channels "
            "WHERE stream_url LIKE '%/live/5.ts';"
            "INSERT INTO playback_entries SELECT 'me', 'channel', id, 4, 0, 0, 0 FROM channels "
            "WHERE stream_url LIKE '%/live/2.ts';"
            "INSERT INTO playback_entries SELECT 'me', 'movie', id, 5, 600, 5400, 0 FROM vod_items "
            "WHERE stream_url LIKE '%/movie/4.mp4';"
            "INSERT INTO playback_entries SELECT 'me', 'episode', id, 6, 45, 3300, 0 FROM episodes "
            "WHERE stream_url LIKE '%/series/7.mp4';");
      }));
      choicesBefore = storedChoices(db->db());
    }
    ASSERT_TRUE(test::damageTablePage(file, table, damage));
  }

  // WHEN the app starts.
  void start() {
    AppLogger::instance().clear();
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 800);
    view.show();
    platform::HostServices services;
    services.paths = test::temporaryPaths(dir);
    services.screens = test::oneDisplay();
    services.windowManager = std::make_shared<test::FakeWindowManager>();
    ASSERT_TRUE(test::runTask(appMain(lifetime, view, std::move(services), {})));
    container = lifetime.container();
  }

  // Ends as the host ends: the shutdown steps, then the window, whose engine
  // may still be making a list's items between frames (a QML warning, and
  // a crash later, if the window went first).
  void TearDown() override {
    if (container) {
      QSignalSpy finished(&lifetime, &AppLifetime::finished);
      lifetime.quit();
      if (finished.count() == 0) {
        EXPECT_TRUE(finished.wait(20000));
      }
    }
    finishView(view);
    viewOwner.reset();
  }

  [[nodiscard]] QQuickItem* shown(const char* name) const {
    for (QObject* each : test::ScreenWindow::findAllIn(view.contentItem(), QString::fromLatin1(name))) {
      auto* item = qobject_cast<QQuickItem*>(each);
      if (item && item->isVisible() && item->width() > 0) return item;
    }
    return nullptr;
  }
  // The names of the rows a list of card rows shows.
  [[nodiscard]] static QStringList rowNames(QQuickItem* list) {
    QStringList names;
    auto* model = list ? list->property("model").value<QAbstractItemModel*>() : nullptr;
    if (!model) return names;
    const int role = model->roleNames().key("name", -1);
    for (int row = 0; row < model->rowCount(); ++row)
      names.append(model->index(row, 0).data(role).toString());
    return names;
  }
  [[nodiscard]] QObject* dialog() const {
    return test::ScreenWindow::findIn(view.contentItem(), QStringLiteral("databaseDamagedDialog"));
  }
  // As a user clicks: the item scrolled into view first.
  void click(const char* name) {
    QQuickItem* item = shown(name);
    ASSERT_NE(item, nullptr) << name;
    test::ScreenWindow::scrollTo(item);
    QQuickTest::qWaitForPolish(&view);
    test::clickCentre(view, *item);
  }
  // What the window shows in both directions and window sizes, each named
  // text fitting; then back to English at 1280 x 800.
  void grabEach(const QString& name, const QStringList& texts) {
    for (const char* language : {"en", "ar"}) {
      for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(size.width()));
        test::useLanguage(*container, language);
        view.resize(size);
        KELV_WAIT_TRUE(view.rootObject()->width() == size.width());
        QQuickTest::qWaitForPolish(&view);
        for (const QString& text : texts) {
          EXPECT_TRUE(test::ScreenWindow::textFits(shown(text.toLatin1().constData()), text));
        }
        grab(name + QStringLiteral("-%1-%2").arg(QString::fromLatin1(language)).arg(size.width()));
      }
    }
    test::useLanguage(*container, "en");
    view.resize(1280, 800);
    KELV_WAIT_TRUE(view.rootObject()->width() == 1280);
  }
  void grab(const QString& name) {
    const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/screens");
    QDir().mkpath(shots);
    QQuickTest::qWaitForPolish(&view);
    view.grabWindow().save(shots + QStringLiteral("/") + name + QStringLiteral(".png"));
  }
  [[nodiscard]] std::shared_ptr<AppDatabase> database() const { return container->read(appDatabaseProvider); }

  test::LoopbackHttpServer server;
  QTemporaryDir dir;
  std::string choicesBefore;
  AppLifetime lifetime;
  std::unique_ptr<QQuickView> viewOwner = std::make_unique<QQuickView>();
  QQuickView& view = *viewOwner;  // as the host makes it
  state::Container* container = nullptr;
};

// GIVEN one page of the channels overwritten
// WHEN the app starts on Home, the user takes the message's refresh while the
// list cannot be fetched, then refreshes it from Settings once it can
// THEN the message says how many entries cannot be read and offers the
// refresh; the failed refresh keeps every channel it could read, and
// Settings and Diagnostics count those; the refresh that works brings the
// list back whole, Home shows it without a Retry, and every favourite, group
// item and playback entry stays on its item.
TEST_F(DamagedDatabaseWalk, ARepairedCatalogueComesBackWithEveryChoiceAndFreshCounts) {
  seedAndDamage("channels");
  ASSERT_NO_FATAL_FAILURE(start());
  EXPECT_EQ(container->read(routerProvider)->location(), QStringLiteral("/home"));

  KELV_WAIT_TRUE(dialog() && dialog()->property("opened").toBool());
  const auto found = DatabaseHealth::instance().damagedTables();
  ASSERT_TRUE(found && found->lostRows);
  const int lost = static_cast<int>(*found->lostRows);
  ASSERT_GT(lost, 0);
  ASSERT_LT(lost, 30);
  QQuickItem* message = shown("databaseDamagedMessage");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->property("text").toString(), L10n::current().databaseDamagedCatalogueLost(lost));
  EXPECT_NE(shown("databaseDamagedRefresh"), nullptr);
  grab(QStringLiteral("damaged-catalogue-home-en-1280"));

  server.route("/mixed.m3u", test::LoopbackResponse::withStatus(404));
  click("databaseDamagedRefresh");
  KELV_WAIT_TRUE(!dialog()->property("visible").toBool());
  auto db = database();
  KELV_WAIT_TRUE(db->db().execAndGet("SELECT health FROM playlists").getString() != "online");
  EXPECT_EQ(db->db().execAndGet("SELECT COUNT(*) FROM channels").getInt64(), 30 - lost);

  // The counts where the user reads them: Settings and Diagnostics, first
  // of what is left, then of what the refresh from Settings brought.
  const auto counts = [](int channels) {
    return L10n::current().playlistSummary(channels, 30, 30, QStringLiteral("|")).section(u'|', 0, 0);
  };
  container->read(routerProvider)->go(QStringLiteral("/settings"));
  QObject* rows = nullptr;
  KELV_WAIT_TRUE((rows = test::ScreenWindow::findIn(view.contentItem(), QStringLiteral("playlistRows"))) !=
                 nullptr);
  auto* settingsRows = rows->property("model").value<QAbstractItemModel*>();
  ASSERT_NE(settingsRows, nullptr);
  const auto summary = [settingsRows] {
    return settingsRows->index(0, 0).data(SettingsPlaylistsModel::SummaryRole).toString();
  };
  KELV_WAIT_TRUE(summary().startsWith(counts(30 - lost)));
  DiagnosticsViewModel diagnostics(*container, nullptr);
  ASSERT_EQ(diagnostics.playlists()->entries().size(), 1u);
  EXPECT_TRUE(diagnostics.playlists()->entries()[0].value.toString().startsWith(counts(30 - lost)))
      << diagnostics.playlists()->entries()[0].value.toString().toStdString();

  serve(32);
  click("refreshButton");
  KELV_WAIT_TRUE(summary().startsWith(counts(32)));
  EXPECT_EQ(db->db().execAndGet("SELECT COUNT(*) FROM channels").getInt64(), 32);
  EXPECT_EQ(storedChoices(db->db()), choicesBefore);
  DiagnosticsViewModel fresh(*container, nullptr);
  EXPECT_TRUE(fresh.playlists()->entries()[0].value.toString().startsWith(counts(32)))
      << fresh.playlists()->entries()[0].value.toString().toStdString();

  // Home shows the rebuilt channels.
  container->read(routerProvider)->go(QStringLiteral("/home"));
  KELV_WAIT_TRUE(rowNames(shown("homeRows")).contains(QStringLiteral("liveNow")));
  EXPECT_EQ(shown("retryButton"), nullptr);
  grab(QStringLiteral("damaged-catalogue-home-after-en-1280"));
}

// GIVEN one page of the favourites overwritten
// WHEN the app starts on Home, the user closes the message and goes on
// THEN the message names the favourites, says no refresh rebuilds them and
// offers none; Home shows everything else; Favourites says it failed, with
// Retry and the diagnostics report, which lists the damage; a refresh works
// and keeps every other choice; the favourites are left as they were.
TEST_F(DamagedDatabaseWalk, ADamagedTableOfTheUsersIsSaidAndEverythingElseGoesOn) {
  seedAndDamage("favorites");
  ASSERT_NO_FATAL_FAILURE(start());

  KELV_WAIT_TRUE(dialog() && dialog()->property("opened").toBool());
  const auto& t = L10n::current();
  EXPECT_EQ(shown("databaseDamagedMessage")->property("text").toString(),
            t.databaseDamagedUserData() + QStringLiteral("\n\n• ") + t.damagedFavorites());
  EXPECT_EQ(shown("databaseDamagedRefresh"), nullptr);
  EXPECT_NE(shown("databaseDamagedDiagnostics"), nullptr);
  grab(QStringLiteral("damaged-favorites-home-en-1280"));
  QTest::keyClick(&view, Qt::Key_Escape);
  KELV_WAIT_TRUE(!dialog()->property("visible").toBool());

  // Home: everything but the favourites.
  KELV_WAIT_TRUE(rowNames(shown("homeRows")).contains(QStringLiteral("liveNow")));
  const QStringList home = rowNames(shown("homeRows"));
  EXPECT_TRUE(home.contains(QStringLiteral("continueWatching"))) << home.join(u' ').toStdString();
  EXPECT_FALSE(home.contains(QStringLiteral("favoriteChannels")));

  // Live TV: its channels and the catalogue's categories.
  container->read(routerProvider)->go(QStringLiteral("/live"));
  KELV_WAIT_TRUE(shown("channelList") != nullptr && shown("category-list") != nullptr &&
                 shown("category-list")->property("count").toInt() > 0);
  EXPECT_EQ(shown("categoryMessage"), nullptr);

  // Favourites: the failure, Retry and the report.
  container->read(routerProvider)->go(QStringLiteral("/favorites"));
  KELV_WAIT_TRUE(shown("failureDiagnostics") != nullptr && shown("retryButton") != nullptr);
  grabEach(QStringLiteral("damaged-favorites-page"),
           {QStringLiteral("failureDataDamaged"), QStringLiteral("failureDiagnostics"),
            QStringLiteral("retryButton")});
  click("retryButton");
  KELV_WAIT_TRUE(shown("failureDiagnostics") != nullptr);
  click("failureDiagnostics");
  KELV_WAIT_TRUE(shown("copyDiagnosticsButton") != nullptr);
  auto* report = qobject_cast<DiagnosticsViewModel*>(
      test::ScreenWindow::findIn(view.contentItem(), QStringLiteral("diagnosticsViewModel")));
  ASSERT_NE(report, nullptr);
  const auto& problems = report->problems()->entries();
  EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const OptionEntry& row) {
    return row.label.startsWith(QStringLiteral("data: database damaged"));
  }));
  EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const OptionEntry& row) {
    return row.label == QStringLiteral("data: damaged tables: catalogue none; user data favorites");
  }));
  grab(QStringLiteral("damaged-favorites-diagnostics-en-1280"));

  // A refresh works, and leaves the favourites as they are.
  test::runTask(container->notifier(playlistsProvider).refreshPlaylist("p1"));
  auto db = database();
  EXPECT_EQ(db->db().execAndGet("SELECT health FROM playlists").getString(), "online");
  EXPECT_NE(db->db().execAndGet("PRAGMA quick_check(favorites)").getString(), "ok");
  const std::string others = choicesBefore.substr(choicesBefore.find('\n') + 1);
  const std::string after = storedChoices(db->db(), {"custom_group_items", "playback_entries"});
  EXPECT_EQ(after, others);
}

// GIVEN one page of the profiles overwritten
// WHEN the app starts
// THEN the message says that without the profiles the app cannot go past the
// profile gate; the gate says the profiles could not be loaded, and is no
// dead end: Retry, and the diagnostics report.
TEST_F(DamagedDatabaseWalk, ProfilesThatCannotBeReadLeaveAWayOn) {
  seedAndDamage("profiles");
  ASSERT_NO_FATAL_FAILURE(start());

  KELV_WAIT_TRUE(dialog() && dialog()->property("opened").toBool());
  // No page past the gate can be reached, and the message says so.
  EXPECT_EQ(shown("databaseDamagedMessage")->property("text").toString(),
            L10n::current().databaseDamagedUserDataWithProfiles() + QStringLiteral("\n\n• ") +
                L10n::current().damagedProfiles());
  click("databaseDamagedClose");
  KELV_WAIT_TRUE(!dialog()->property("visible").toBool());
  KELV_WAIT_TRUE(shown("loadFailed") != nullptr && shown("retryButton") != nullptr);
  grabEach(QStringLiteral("damaged-profiles-gate"),
           {QStringLiteral("loadFailed"), QStringLiteral("loadFailedDamage"), QStringLiteral("retryButton"),
            QStringLiteral("failureDiagnostics")});
  click("retryButton");
  KELV_WAIT_TRUE(shown("failureDiagnostics") != nullptr);
  click("failureDiagnostics");
  KELV_WAIT_TRUE(shown("copyDiagnosticsButton") != nullptr);
}

class DamagedSettingsWalk : public DamagedDatabaseWalk, public ::testing::WithParamInterface<test::Damage> {};

// GIVEN one page of the settings overwritten, with random bytes or zeros
// WHEN the app starts, draws its first frames (the work started after the
// first reads the settings too) and the user goes from page to page
// THEN the app keeps running: the message names the settings; what can still
// be read holds (the last profile opens Home); Home, Live TV, Favourites and
// Settings show their content, none a failure.
TEST_P(DamagedSettingsWalk, ADamagedSettingsTableStopsNothing) {
  seedAndDamage("settings", GetParam());
  QSignalSpy frames(&view, &QQuickWindow::frameSwapped);
  ASSERT_NO_FATAL_FAILURE(start());
  KELV_WAIT_TRUE(frames.count() >= 2);
  EXPECT_EQ(container->read(routerProvider)->location(), QStringLiteral("/home"));

  KELV_WAIT_TRUE(dialog() && dialog()->property("opened").toBool());
  const QString message = shown("databaseDamagedMessage")->property("text").toString();
  EXPECT_TRUE(message.contains(QStringLiteral("• ") + L10n::current().damagedSettings()))
      << message.toStdString();
  QTest::keyClick(&view, Qt::Key_Escape);
  KELV_WAIT_TRUE(!dialog()->property("visible").toBool());

  KELV_WAIT_TRUE(rowNames(shown("homeRows")).contains(QStringLiteral("favoriteChannels")));
  container->read(routerProvider)->go(QStringLiteral("/live"));
  KELV_WAIT_TRUE(shown("channelList") != nullptr && shown("category-list") != nullptr &&
                 shown("category-list")->property("count").toInt() > 0);
  container->read(routerProvider)->go(QStringLiteral("/favorites"));
  KELV_WAIT_TRUE(shown("favoriteRows") != nullptr);
  container->read(routerProvider)->go(QStringLiteral("/settings"));
  KELV_WAIT_TRUE(shown("themeTile") != nullptr);
  EXPECT_EQ(shown("retryButton"), nullptr);
  EXPECT_EQ(shown("failureDiagnostics"), nullptr);
  grab(QStringLiteral("damaged-settings-%1").arg(GetParam() == test::Damage::zeros ? "zeros" : "noise"));
}

INSTANTIATE_TEST_SUITE_P(NoiseAndZeros, DamagedSettingsWalk,
                         ::testing::Values(test::Damage::noise, test::Damage::zeros),
                         [](const ::testing::TestParamInfo<test::Damage>& info) {
                           return std::string(info.param == test::Damage::zeros ? "zeros" : "noise");
                         });

class AnyDamagedTable : public DamagedDatabaseWalk, public ::testing::WithParamInterface<const char*> {};

// GIVEN one page of any table overwritten
// WHEN the app starts and draws its first frames (the work started after the
// first reads more of the file)
// THEN no read of it has ended the app: it ends when asked.
TEST_P(AnyDamagedTable, StopsNothingAtStart) {
  seedAndDamage(GetParam());
  QSignalSpy frames(&view, &QQuickWindow::frameSwapped);
  ASSERT_NO_FATAL_FAILURE(start());
  KELV_WAIT_TRUE(frames.count() >= 2);
}

INSTANTIATE_TEST_SUITE_P(
    EveryTable, AnyDamagedTable,
    ::testing::Values("profiles", "playlists", "categories", "channels", "vod_items", "series", "episodes",
                      "seasons", "favorites", "custom_groups", "custom_group_items", "playback_entries",
                      "sort_orders", "recent_searches", "settings", "sync_state", "epg_programs", "epg_meta"),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The message alone, for each finding, as it is drawn in both directions and
// window sizes, and as the keyboard meets it: the action that helps most has
// the first focus, with a ring; Escape closes it and gives the keyboard back.
TEST(DamagedDatabaseMessage, SaysWhatIsDamagedOffersWhatHelpsAndGivesTheKeyboardBack) {
  const auto& t = [] { return std::cref(L10n::current()); };
  struct Case {
    const char* name;
    DamagedTables tables;
    std::function<QString()> message;
    bool refresh;
  };
  const Case cases[] = {
      {"catalogue",
       {{"channels", "series"}, {}, 20},
       [&] { return t().get().databaseDamagedCatalogueLost(20); },
       true},
      {"user data",
       {{},
        {"custom_group_items", "custom_groups", "favorites", "playback_entries", "settings"},
        std::nullopt},
       [&] {
         const auto& l = t().get();
         return l.databaseDamagedUserData() + QStringLiteral("\n\n• ") + l.damagedGroups() +
                QStringLiteral("\n• ") + l.damagedFavorites() + QStringLiteral("\n• ") + l.damagedHistory() +
                QStringLiteral("\n• ") + l.damagedSettings();
       },
       false},
      {"both",
       {{"vod_items"}, {"profiles", "sort_orders"}, std::nullopt},
       [&] {
         const auto& l = t().get();
         return l.databaseDamagedCatalogue() + QStringLiteral("\n\n") +
                l.databaseDamagedUserDataWithProfiles() + QStringLiteral("\n\n• ") + l.damagedProfiles() +
                QStringLiteral("\n• ") + l.damagedOrders();
       },
       true},
      {"nothing found", {}, [&] { return t().get().databaseDamagedUnknown(); }, false},
  };
  test::TempDatabase data;
  state::Container container({appDatabaseProvider.overrideWithValue(data.db)});
  for (const char* language : {"en", "ar"}) {
    for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + language + " " + std::to_string(size.width()));
        test::useLanguage(container, language);
        DatabaseHealth::instance().reset();
        DatabaseHealth::instance().setDamagedTables(c.tables);
        test::ScreenWindow screen(
            container,
            QByteArray("import QtQuick\nimport QtQuick.Controls\nimport Kelv\n"
                       "Item { Button { objectName: \"opener\"; text: \"x\"; focus: true }"
                       " DatabaseDamagedDialog {} }"),
            size);
        KELV_WAIT_TRUE(screen.window.activeFocusItem() &&
                       screen.window.activeFocusItem()->objectName() == QStringLiteral("opener"));
        // What SQLite's log says when a read meets a damaged page.
        DatabaseHealth::instance().report(11, "database corruption at line 1 of [test]");
        auto* dialog = screen.find<QObject>(QStringLiteral("databaseDamagedDialog"));
        ASSERT_NE(dialog, nullptr);
        KELV_WAIT_TRUE(dialog->property("opened").toBool());
        EXPECT_EQ(
            screen.find<QQuickItem>(QStringLiteral("databaseDamagedMessage"))->property("text").toString(),
            c.message());
        EXPECT_EQ(screen.shown(QStringLiteral("databaseDamagedRefresh")) != nullptr, c.refresh);
        QStringList texts = {QStringLiteral("databaseDamagedMessage"), QStringLiteral("databaseDamagedClose"),
                             QStringLiteral("databaseDamagedDiagnostics")};
        if (c.refresh) texts.append(QStringLiteral("databaseDamagedRefresh"));
        EXPECT_TRUE(screen.textsFit(texts));

        // The buttons in reading order; the one that helps most (the last) has the keyboard.
        QStringList buttons = {QStringLiteral("databaseDamagedClose"),
                               QStringLiteral("databaseDamagedDiagnostics")};
        if (c.refresh) buttons.append(QStringLiteral("databaseDamagedRefresh"));
        qsizetype at = c.refresh ? buttons.size() - 1 : 0;
        ASSERT_TRUE(test::keyboardOnDrawn(screen.window, buttons[at]));
        screen.grab(QStringLiteral("damaged-database-message-%1-%2-%3")
                        .arg(QString::fromLatin1(c.name).replace(u' ', u'-'), QString::fromLatin1(language))
                        .arg(size.width()));
        // The arrows walk the buttons as they are drawn, to each end and no further, and back.
        const bool rightToLeft = std::string(language) == "ar";
        const Qt::Key towardsStart = rightToLeft ? Qt::Key_Right : Qt::Key_Left;
        const Qt::Key towardsEnd = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
        for (const auto& [key, step, end] :
             {std::tuple{towardsStart, -1, qsizetype(0)}, std::tuple{towardsEnd, 1, buttons.size() - 1}}) {
          while (true) {
            const qsizetype next = at == end ? at : at + step;
            QTest::keyClick(&screen.window, key);
            ASSERT_TRUE(test::keyboardOnDrawn(screen.window, buttons[next]))
                << QTest::toString(key) << " from " << buttons[at].toStdString();
            if (std::exchange(at, next) == end) break;
          }
        }
        QTest::keyClick(&screen.window, Qt::Key_Escape);
        KELV_WAIT_TRUE(!dialog->property("visible").toBool());
        EXPECT_FALSE(DatabaseHealth::instance().untold());
        EXPECT_TRUE(test::keyboardOnDrawn(screen.window, QStringLiteral("opener")));
      }
    }
  }
  test::useLanguage(container, "en");
}

}  // namespace
}  // namespace kelv
