// A data file with a damaged page, met as a user meets it: the app starts,
// a page reads the damaged table, one message says what is damaged and what
// helps, and the user goes on from there.
#include "support/damaged_database.h"
#include "app/app_lifetime.h"
#include "app/app_main.h"
#include "app/providers.h"
#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/network/http_client_factory.h"
#include "data/datasources/local/app_database.h"
#include "data/datasources/local/database_health.h"
#include "data/datasources/local/sql_statement.h"
#include "data/services/playlist_import_service.h"
#include "domain/repositories/repository_providers.h"
#include "features/categories/domain/special_category_ids.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/settings/presentation/settings_playlists_model.h"
#include "features/tools/presentation/diagnostics_view_model.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"
#include "shared/widgets/cards/card_list_model.h"
#include "shared/widgets/popups/option_list_model.h"
#include "support/coro_test.h"
#include "support/fake_panel_server.h"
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
#include <QRegularExpression>

#include <string_view>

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

  // The user's one profile, the last one used: the app starts on Home.
  static constexpr const char* kOneProfile =
      "INSERT INTO profiles (id, name, created_at) VALUES ('me', 'Me', 0);"
      "INSERT INTO settings VALUES ('app_settings', '{\"lastProfileId\":\"me\"}');";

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
        c.exec(kOneProfile);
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
            "WHERE stream_url LIKE '%/series/7.mp4';"
            // How Live TV's categories are sorted, ordered and hidden.
            "INSERT INTO sort_orders VALUES ('me', 'category-sort:live', '[\"alphabetical\"]'), "
            "('me', 'categories:live', '[\"g:news\"]'), ('me', 'hidden-categories:live', '[\"g:gone\"]');");
      }));
      choicesBefore = storedChoices(db->db());
    }
    ASSERT_TRUE(test::damageTablePage(file, table, damage));
    damagedFile = file;
  }

  // The ids of `table`'s rows, read on the index of its key, split into
  // those whose rows a damaged page holds and the others.
  struct Readable {
    std::vector<std::string> lost;
    std::vector<std::string> kept;
  };
  [[nodiscard]] static Readable readable(SQLite::Database& db, const std::string& table) {
    std::vector<std::string> ids;
    SQLite::Statement keys(db, "SELECT id FROM " + table + " INDEXED BY sqlite_autoindex_" + table + "_1");
    while (keys.executeStep()) ids.push_back(keys.getColumn(0).getString());
    Readable out;
    for (std::string& id : ids) {
      try {
        (void)sql::prepare(db, "SELECT * FROM " + table + " WHERE id = ?", id).executeStep();
        out.kept.push_back(std::move(id));
      } catch (const SQLite::Exception&) {
        out.lost.push_back(std::move(id));
      }
    }
    return out;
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
      // A test that stopped early may leave its refresh running: it runs
      // on into no other test. Each list asked for again fails at once.
      if (refreshing && HasFailure()) {
        for (const char* list : {"/mixed.m3u", "/other.m3u"})
          server.route(list, test::LoopbackResponse::withStatus(404));
        server.closeConnections();
        joinRefreshes();
      }
      QSignalSpy finished(&lifetime, &AppLifetime::finished);
      lifetime.quit();
      if (finished.count() == 0) {
        EXPECT_TRUE(finished.wait(kHungRun));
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
  // The names of the rows a list of card rows shows (or another role of each row).
  [[nodiscard]] static QStringList rowNames(QQuickItem* list, const QByteArray& roleName = "name") {
    QStringList names;
    auto* model = list ? list->property("model").value<QAbstractItemModel*>() : nullptr;
    if (!model) return names;
    const int role = model->roleNames().key(roleName, -1);
    for (int row = 0; row < model->rowCount(); ++row)
      names.append(model->index(row, 0).data(role).toString());
    return names;
  }
  // The keys of the cards of the named row of a list of card rows.
  [[nodiscard]] static QStringList cardKeys(QQuickItem* list, const QString& rowName) {
    QStringList keys;
    auto* model = list ? list->property("model").value<QAbstractItemModel*>() : nullptr;
    if (!model) return keys;
    const auto roles = model->roleNames();
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex at = model->index(row, 0);
      if (at.data(roles.key("name")).toString() != rowName) continue;
      if (auto* cards = qobject_cast<CardListModel*>(at.data(roles.key("cards")).value<QObject*>())) {
        for (const Card& card : cards->cards()) keys.append(card.key);
      }
    }
    return keys;
  }
  // The ids of the entries of Live TV's category list, once it shows one.
  [[nodiscard]] QStringList liveCategories() {
    container->read(routerProvider)->go(QStringLiteral("/live"));
    QStringList ids;
    const bool listed = QTest::qWaitFor(
        [&] {
          ids = rowNames(shown("category-list"), "categoryId");
          return shown("channelList") != nullptr && !ids.isEmpty();
        },
        20000);
    EXPECT_TRUE(listed) << "Live TV lists no category";
    EXPECT_EQ(shown("categoryMessage"), nullptr);
    return ids;
  }
  [[nodiscard]] QObject* dialog() const {
    return test::ScreenWindow::findIn(view.contentItem(), QStringLiteral("databaseDamagedDialog"));
  }
  // Waits for the refresh of every playlist to end: a refresh asked for
  // while one runs joins it. On the refreshes' own end, not a clock: the
  // bound only ends a run that hangs.
  void joinRefreshes() {
    auto join = [](state::Container* c) -> QCoro::Task<void> {
      const auto& list = c->read(playlistsProvider);
      const PlaylistList playlists = list.hasValue() ? list.value() : PlaylistList{};
      for (const Playlist& playlist : playlists) {
        try {
          co_await c->notifier(playlistsProvider).refreshPlaylist(playlist.id);
        } catch (const AppFailure&) {
        }
      }
    };
    test::runTask(join(container), kHungRun);
    refreshing = false;
  }
  static constexpr int kHungRun = 10 * 60 * 1000;
  // As a user clicks: the item scrolled into view first.
  void click(const char* name) {
    QQuickItem* item = shown(name);
    ASSERT_NE(item, nullptr) << name;
    refreshing = refreshing || std::string_view(name).ends_with("Refresh") ||
                 std::string_view(name) == "refreshButton";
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
  // How a playlist's summary begins with `channels` channels of the list's 30 movies and 30 shows.
  [[nodiscard]] static QString counts(int channels) {
    return L10n::current().playlistSummary(channels, 30, 30, QStringLiteral("|")).section(u'|', 0, 0);
  }
  // Settings, opened, and Diagnostics count `channels` channels for the one playlist.
  void expectCounted(int channels) {
    container->read(routerProvider)->go(QStringLiteral("/settings"));
    QObject* rows = nullptr;
    KELV_WAIT_TRUE((rows = test::ScreenWindow::findIn(view.contentItem(), QStringLiteral("playlistRows"))) !=
                   nullptr);
    auto* model = rows->property("model").value<QAbstractItemModel*>();
    ASSERT_NE(model, nullptr);
    KELV_WAIT_TRUE(
        model->index(0, 0).data(SettingsPlaylistsModel::SummaryRole).toString().startsWith(counts(channels)));
    DiagnosticsViewModel diagnostics(*container, nullptr);
    ASSERT_EQ(diagnostics.playlists()->entries().size(), 1u);
    EXPECT_TRUE(diagnostics.playlists()->entries()[0].value.toString().startsWith(counts(channels)))
        << diagnostics.playlists()->entries()[0].value.toString().toStdString();
  }
  // Whether a refresh has made the damaged catalogue tables again.
  [[nodiscard]] static bool repaired() {
    const auto found = DatabaseHealth::instance().damagedTables();
    return found && found->catalogue.empty();
  }
  // The lost rows the message counts, once it is open.
  [[nodiscard]] int lostRows() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialog() && dialog()->property("opened").toBool(); }, 20000));
    const auto found = DatabaseHealth::instance().damagedTables();
    EXPECT_TRUE(found && found->lostRows);
    return found && found->lostRows ? static_cast<int>(*found->lostRows) : -1;
  }

  test::LoopbackHttpServer server;
  QTemporaryDir dir;
  std::string choicesBefore;
  QString damagedFile;
  AppLifetime lifetime;
  std::unique_ptr<QQuickView> viewOwner = std::make_unique<QQuickView>();
  QQuickView& view = *viewOwner;  // as the host makes it
  state::Container* container = nullptr;
  // Whether the test asked for a refresh, which may still run at its end.
  bool refreshing = false;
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
  ASSERT_NO_FATAL_FAILURE(expectCounted(30 - lost));

  serve(32);
  click("refreshButton");
  ASSERT_NO_FATAL_FAILURE(expectCounted(32));
  EXPECT_EQ(db->db().execAndGet("SELECT COUNT(*) FROM channels").getInt64(), 32);
  EXPECT_EQ(storedChoices(db->db()), choicesBefore);

  // Home shows the rebuilt channels.
  container->read(routerProvider)->go(QStringLiteral("/home"));
  KELV_WAIT_TRUE(rowNames(shown("homeRows")).contains(QStringLiteral("liveNow")));
  EXPECT_EQ(shown("retryButton"), nullptr);
  grab(QStringLiteral("damaged-catalogue-home-after-en-1280"));
}

// GIVEN one page of the channels overwritten
// WHEN the user takes the message's refresh, and opens Settings while the
// list is still on its way
// THEN Settings and Diagnostics count the channels the repair kept, not
// those it could not read; the refresh then fails as the list never comes.
TEST_F(DamagedDatabaseWalk, WhileTheRefreshDownloadsTheCountsAreOfWhatTheRepairKept) {
  seedAndDamage("channels");
  ASSERT_NO_FATAL_FAILURE(start());
  const int lost = lostRows();
  ASSERT_GT(lost, 0);
  test::LoopbackResponse silent = test::LoopbackResponse::ok({});
  silent.stall = true;
  server.route("/mixed.m3u", silent);
  click("databaseDamagedRefresh");
  KELV_WAIT_TRUE(!dialog()->property("visible").toBool());
  // The repair is committed before the download starts.
  KELV_WAIT_TRUE(repaired());

  ASSERT_NO_FATAL_FAILURE(expectCounted(30 - lost));

  server.route("/mixed.m3u", test::LoopbackResponse::withStatus(404));
  server.closeConnections();
  joinRefreshes();
  auto db = database();
  EXPECT_NE(db->db().execAndGet("SELECT health FROM playlists").getString(), "online");
  ASSERT_NO_FATAL_FAILURE(expectCounted(30 - lost));
}

// GIVEN a panel whose series page was opened (its 40 episodes stored), an
// episode in progress, and one page of the episodes overwritten that held it
// WHEN the app starts on Home and the user takes the message's refresh
// THEN once the refresh ends, Continue Watching offers the episode again,
// with no series page opened; the others stay.
TEST_F(DamagedDatabaseWalk, APanelEpisodeInProgressComesBackWithTheRefresh) {
  test::FakePanelServer panel;
  QByteArray episodes;
  for (int i = 1; i <= 40; ++i) {
    const QByteArray n = QByteArray::number(i);
    episodes += QByteArray(i > 1 ? "," : "") + R"({"id":")" + QByteArray::number(1000 + i) +
                R"(","episode_num":)" + n + R"(,"title":"Episode number )" + n +
                R"(","container_extension":"mp4","season":1,)" + R"("info":{"duration_secs":3300,"plot":")" +
                QByteArray(300, 'p') + R"("}})";
  }
  panel.answerJson("get_series_info",
                   R"({"seasons":[],"info":{"name":"Show One"},"episodes":{"1":[)" + episodes + "]}}");
  // The panel's answers without their artwork addresses, which lead nowhere here.
  for (const char* action : {"get_live_streams", "get_vod_streams", "get_series"}) {
    panel.answerJson(action,
                     QString::fromUtf8(test::FakePanelServer::defaultJson(action))
                         .replace(QRegularExpression(QStringLiteral(R"(http://img\.test/[^"]*)")), QString())
                         .toUtf8());
  }
  QString file;
  {
    auto db = AppDatabase::open(dir.filePath(QStringLiteral("support")));
    file = db->path();
    test::runTask(db->write([url = panel.baseUrl().toStdString()](SQLite::Database& c) {
      sql::execute(c,
                   "INSERT INTO playlists (id, name, source_type, url, username) VALUES "
                   "('px', 'Panel', 'xtream', ?, 'user')",
                   url);
      c.exec(kOneProfile);
    }));
    PlaylistImportService service(db, HttpClientFactory::create(), test::temporaryPaths(dir));
    Playlist playlist;
    playlist.id = "px";
    playlist.sourceType = PlaylistSourceType::xtream;
    playlist.url = panel.baseUrl().toStdString();
    playlist.username = "user";
    test::runTask(service.import(playlist, "pass"));
    test::runTask(service.importSeriesDetail(playlist, "pass", "px:series:1"));
  }
  ASSERT_TRUE(test::damageTablePage(file, "episodes"));
  // In progress: an episode the damaged page held, and one it did not.
  QString lost;
  QString kept;
  {
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE);
    const Readable episodes = readable(db, "episodes");
    ASSERT_FALSE(episodes.lost.empty());
    ASSERT_FALSE(episodes.kept.empty());
    lost = QString::fromStdString(episodes.lost.front());
    kept = QString::fromStdString(episodes.kept.front());
    for (const QString& id : {lost, kept}) {
      sql::execute(db, "INSERT INTO playback_entries VALUES ('me', 'episode', ?, 6, 45, 3300, 0)",
                   id.toStdString());
    }
  }
  ASSERT_NO_FATAL_FAILURE(start());
  test::runTask(container->read(playlistRepositoryProvider)->saveSecret("px", "pass"));
  KELV_WAIT_TRUE(dialog() && dialog()->property("opened").toBool());
  const auto resumed = [this] { return cardKeys(shown("homeRows"), QStringLiteral("continueWatching")); };

  click("databaseDamagedRefresh");
  KELV_WAIT_TRUE(!dialog()->property("visible").toBool());
  KELV_WAIT_TRUE(resumed().contains(QStringLiteral("resume-") + lost));
  EXPECT_TRUE(resumed().contains(QStringLiteral("resume-") + kept));
  EXPECT_EQ(container->read(routerProvider)->location(), QStringLiteral("/home"));
  EXPECT_EQ(database()->db().execAndGet("SELECT COUNT(*) FROM episodes").getInt64(), 40);
  grab(QStringLiteral("damaged-episodes-home-after-en-1280"));
}

class RefreshSeenFrom : public DamagedDatabaseWalk, public ::testing::WithParamInterface<const char*> {};

// GIVEN one page of the channels overwritten, favourite channels on it and
// off it, and a second playlist refreshed first, whose list is slow to come
// WHEN the user takes the message's refresh, and while the first list is on
// its way Home is read again (its Retry) or Favourites is opened, showing
// what the repair kept; then that list fails and the other is refreshed
// THEN the page shows every favourite channel once the refresh ends, with
// no other page opened.
TEST_P(RefreshSeenFrom, APageReadDuringTheRefreshShowsWhatItBrought) {
  const std::string page = GetParam();
  seedAndDamage("channels");
  std::size_t favourites = 0;
  {
    SQLite::Database db(damagedFile.toStdString(), SQLite::OPEN_READWRITE);
    const Readable channels = readable(db, "channels");
    ASSERT_GE(channels.lost.size(), 2u);
    for (const std::string& id : {channels.lost[0], channels.lost[1], channels.kept[0], channels.kept[1]}) {
      sql::execute(db, "INSERT OR IGNORE INTO favorites VALUES ('me', 'channel', ?, 7)", id);
    }
    favourites = static_cast<std::size_t>(
        db.execAndGet("SELECT COUNT(*) FROM favorites WHERE content_type = 'channel'").getInt64());
    // Refreshed as recently as the first: not due at the start.
    sql::execute(db,
                 "INSERT INTO playlists (id, name, source_type, url, last_updated) VALUES ('p0', 'Another', "
                 "'m3uUrl', ?, (SELECT last_updated FROM playlists WHERE id = 'p1'))",
                 server.url(QStringLiteral("/other.m3u")).toString().toStdString());
  }
  test::LoopbackResponse silent = test::LoopbackResponse::ok({});
  silent.stall = true;
  server.route("/other.m3u", silent);
  ASSERT_NO_FATAL_FAILURE(start());
  KELV_WAIT_TRUE(dialog() && dialog()->property("opened").toBool());
  click("databaseDamagedRefresh");
  KELV_WAIT_TRUE(!dialog()->property("visible").toBool());
  KELV_WAIT_TRUE(repaired());

  const char* rows = page == "home" ? "homeRows" : "favoriteRows";
  const QString row = page == "home" ? QStringLiteral("favoriteChannels") : QStringLiteral("channels");
  const auto shownFavourites = [&] { return static_cast<std::size_t>(cardKeys(shown(rows), row).size()); };
  if (page == "home") {
    // Read again as the user asks for it, where Home failed at the start.
    if (QQuickItem* retry = shown("retryButton")) test::clickCentre(view, *retry);
  } else {
    container->read(routerProvider)->go(QStringLiteral("/favorites"));
  }
  KELV_WAIT_TRUE(shownFavourites() > 0);
  EXPECT_LT(shownFavourites(), favourites) << "the repair's";

  // The first list never comes (asked again, it is not there).
  server.route("/other.m3u", test::LoopbackResponse::withStatus(404));
  server.closeConnections();
  KELV_WAIT_EQ(shownFavourites(), favourites);
  EXPECT_EQ(database()->db().execAndGet("SELECT health FROM playlists WHERE id = 'p1'").getString(),
            "online");
  EXPECT_EQ(container->read(routerProvider)->location(), QString::fromStdString("/" + page));
}

INSTANTIATE_TEST_SUITE_P(HomeAndFavourites, RefreshSeenFrom, ::testing::Values("home", "favorites"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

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

  // Live TV: its channels, the catalogue's categories and the intact group.
  container->read(routerProvider)->go(QStringLiteral("/live"));
  KELV_WAIT_TRUE(shown("channelList") != nullptr && shown("category-list") != nullptr &&
                 shown("category-list")->property("count").toInt() > 0);
  EXPECT_EQ(shown("categoryMessage"), nullptr);
  EXPECT_TRUE(liveCategories().contains(QString::fromStdString(SpecialCategoryIds::forGroup("g"))));

  // Favourites: the failure where the favourites would be, Retry and the
  // report; the intact group with its channel below.
  container->read(routerProvider)->go(QStringLiteral("/favorites"));
  KELV_WAIT_TRUE(shown("failureDiagnostics") != nullptr && shown("retryButton") != nullptr);
  EXPECT_EQ(shown("favoritesUnreadable")->property("text").toString(), t.favoritesUnreadable());
  KELV_WAIT_TRUE(shown("favoriteRow-group-g") != nullptr);
  EXPECT_EQ(cardKeys(shown("favoriteRows"), QStringLiteral("group-g")).size(), 1);
  EXPECT_EQ(shown("emptyGroupHint"), nullptr);
  // By the keyboard from the sidebar, in both directions: Retry first, the
  // report beside it, the group's channel below; Escape back to the sidebar.
  const QString groupCard = cardKeys(shown("favoriteRows"), QStringLiteral("group-g")).value(0);
  for (const char* language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    test::useLanguage(*container, language);
    container->read(routerProvider)->go(QStringLiteral("/home"));
    QQuickItem* entry = nullptr;
    KELV_WAIT_TRUE((entry = shown("destination:/favorites")) != nullptr);
    // As the keyboard arrives on it.
    entry->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&view, Qt::Key_Return);
    KELV_WAIT_TRUE(test::keyboardOnDrawn(view, QStringLiteral("retryButton")));
    QTest::keyClick(&view, std::string(language) == "ar" ? Qt::Key_Left : Qt::Key_Right);
    EXPECT_TRUE(test::keyboardOnDrawn(view, QStringLiteral("failureDiagnostics")));
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_TRUE(test::keyboardOnDrawn(view, groupCard));
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(test::keyboardOnDrawn(view, QStringLiteral("destination:/favorites")));
  }
  test::useLanguage(*container, "en");
  grabEach(QStringLiteral("damaged-favorites-page"),
           {QStringLiteral("favoritesUnreadable"), QStringLiteral("failureDataDamaged"),
            QStringLiteral("failureDiagnostics"), QStringLiteral("retryButton")});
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

// One damaged table of the user's, as the message names it.
struct UserTable {
  const char* table;
  QString (AppLocalizations::*named)() const;
};

class DamagedUserTable : public DamagedDatabaseWalk, public ::testing::WithParamInterface<UserTable> {};

// GIVEN one page of the group items, or of the orders (the category order,
// the hidden categories and how categories are sorted), overwritten
// WHEN the app starts and the user opens Live TV
// THEN the message names what the table holds; Live TV lists its
// categories and its Favourites entry (in the provider's order, none hidden).
TEST_P(DamagedUserTable, LiveTvKeepsItsCategoriesAndItsFavourites) {
  seedAndDamage(GetParam().table);
  ASSERT_NO_FATAL_FAILURE(start());
  // Live TV reads the table: the message opens over it.
  const QStringList categories = liveCategories();
  KELV_WAIT_TRUE(dialog() && dialog()->property("opened").toBool());
  const auto& t = L10n::current();
  EXPECT_EQ(shown("databaseDamagedMessage")->property("text").toString(),
            t.databaseDamagedUserData() + QStringLiteral("\n\n• ") + (t.*GetParam().named)());
  QTest::keyClick(&view, Qt::Key_Escape);
  KELV_WAIT_TRUE(!dialog()->property("visible").toBool());

  EXPECT_TRUE(categories.contains(QString::fromStdString(std::string(SpecialCategoryIds::kFavorites))))
      << categories.join(u' ').toStdString();
  EXPECT_EQ(shown("hiddenToggle"), nullptr);
  grabEach(QStringLiteral("damaged-%1-live").arg(QString::fromLatin1(GetParam().table)), {});
}

INSTANTIATE_TEST_SUITE_P(GroupItemsAndOrders, DamagedUserTable,
                         ::testing::Values(UserTable{"custom_group_items", &AppLocalizations::damagedGroups},
                                           UserTable{"sort_orders", &AppLocalizations::damagedOrders}),
                         [](const ::testing::TestParamInfo<UserTable>& info) {
                           return std::string(info.param.table);
                         });

// GIVEN one page of the group items overwritten
// WHEN the app starts and the user opens Favourites
// THEN it shows the favourite channel, and says where the group's items
// would be that they cannot be read.
TEST_F(DamagedDatabaseWalk, DamagedGroupItemsLeaveTheFavouritesWhole) {
  seedAndDamage("custom_group_items");
  ASSERT_NO_FATAL_FAILURE(start());
  container->read(routerProvider)->go(QStringLiteral("/favorites"));
  KELV_WAIT_TRUE(shown("favoriteRow-channels") != nullptr);
  EXPECT_EQ(cardKeys(shown("favoriteRows"), QStringLiteral("channels")).size(), 1);
  KELV_WAIT_TRUE(shown("groupItemsUnreadable") != nullptr || shown("groupsUnreadable") != nullptr);
  // The page read the table: the message opens over it.
  KELV_WAIT_TRUE(dialog() && dialog()->property("opened").toBool());
  QTest::keyClick(&view, Qt::Key_Escape);
  KELV_WAIT_TRUE(!dialog()->property("visible").toBool());
  grabEach(QStringLiteral("damaged-group-items-page"), {});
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

// GIVEN a parental lock with a PIN, kept with the other settings on the
// settings table's one page, and that page overwritten
// WHEN the app starts
// THEN the message says that the lock could not be read, that it is off,
// and where to set it again.
TEST_F(DamagedDatabaseWalk, AParentalLockThatCannotBeReadIsSaidToBeOff) {
  {
    auto db = AppDatabase::open(dir.filePath(QStringLiteral("support")));
    damagedFile = db->path();
    test::runTask(db->write([](SQLite::Database& c) {
      c.exec(kOneProfile);
      // Refreshed only when asked: no download outlives the walk.
      c.exec(
          "INSERT INTO playlists (id, name, source_type, url, refresh_interval) VALUES ('p1', 'Mixed', "
          "'m3uUrl', 'http://127.0.0.1:1/none.m3u', 'manual')");
      c.exec(
          "INSERT INTO settings VALUES ('parental_control', "
          "'{\"pinHash\":\"5994471abb01112afcc18159f6cc74b4f511b9"
          "9806da59b3caf5a9c173cacfc5\",\"lockedCategoryIds\":[\"news\"]}')");
    }));
  }
  ASSERT_TRUE(test::damageTablePage(damagedFile, "settings"));
  ASSERT_NO_FATAL_FAILURE(start());

  KELV_WAIT_TRUE(dialog() && dialog()->property("opened").toBool());
  const auto& t = L10n::current();
  EXPECT_EQ(shown("databaseDamagedMessage")->property("text").toString(),
            t.databaseDamagedUserData() + QStringLiteral("\n\n• ") + t.damagedSettings() +
                QStringLiteral("\n\n") + t.databaseDamagedParental(t.navSettings(), t.sectionParental()));
  grabEach(QStringLiteral("damaged-parental-lock"), {QStringLiteral("databaseDamagedMessage")});
}

// GIVEN one page of the playlists (a table of one page) overwritten
// WHEN the app starts
// THEN it goes on to Home, not to a first start's welcome, and shows what the
// playlists loaded; the message says that the playlists cannot be read, what
// that stops, that nothing was deleted, and the way to add them again.
TEST_F(DamagedDatabaseWalk, UnreadablePlaylistsAreNoFirstStart) {
  seedAndDamage("playlists");
  ASSERT_NO_FATAL_FAILURE(start());
  EXPECT_EQ(container->read(routerProvider)->location(), QStringLiteral("/home"));

  KELV_WAIT_TRUE(dialog() && dialog()->property("opened").toBool());
  const auto& t = L10n::current();
  EXPECT_EQ(shown("databaseDamagedMessage")->property("text").toString(),
            t.databaseDamagedUserDataWithPlaylists(QDir::toNativeSeparators(damagedFile)) +
                QStringLiteral("\n\n• ") + t.damagedPlaylists());
  EXPECT_EQ(shown("databaseDamagedRefresh"), nullptr);
  grabEach(QStringLiteral("damaged-playlists"), {QStringLiteral("databaseDamagedMessage")});
  QTest::keyClick(&view, Qt::Key_Escape);
  KELV_WAIT_TRUE(!dialog()->property("visible").toBool());
  KELV_WAIT_TRUE(rowNames(shown("homeRows")).contains(QStringLiteral("liveNow")));
  EXPECT_EQ(container->read(routerProvider)->location(), QStringLiteral("/home"));
}

// GIVEN one page of an index of the channels overwritten, which no page reads
// WHEN a refresh writes the channels, meets the damage, makes the table again
// and tries once more
// THEN the refresh works, nothing was lost, and no message says that part of
// the file cannot be read.
TEST_F(DamagedDatabaseWalk, DamageMendedWithNothingLostIsNotAnnounced) {
  seedAndDamage("idx_channels_tvg");
  ASSERT_NO_FATAL_FAILURE(start());
  KELV_WAIT_TRUE(rowNames(shown("homeRows")).contains(QStringLiteral("liveNow")));

  test::runTask(container->notifier(playlistsProvider).refreshPlaylist("p1"));
  auto db = database();
  EXPECT_EQ(db->db().execAndGet("SELECT health FROM playlists").getString(), "online");
  // The index reads again; the pages it had stay unused in the file.
  EXPECT_EQ(db->db().execAndGet("SELECT COUNT(*) FROM channels INDEXED BY idx_channels_tvg").getInt(), 30);
  EXPECT_EQ(storedChoices(db->db()), choicesBefore);
  EXPECT_FALSE(DatabaseHealth::instance().untold());
  KELV_WAIT_TRUE(!dialog()->property("visible").toBool());
}

// One damaged catalogue table, and a row of Home that does not read it.
struct CatalogueTable {
  const char* table;
  const char* row;
};

class DamagedCatalogueHome : public DamagedDatabaseWalk,
                             public ::testing::WithParamInterface<CatalogueTable> {};

// GIVEN one page of a catalogue table overwritten, before any refresh
// WHEN the app starts on Home
// THEN Home shows its rows that read other tables, and no failure.
TEST_P(DamagedCatalogueHome, HomeShowsTheRowsThatCanBeRead) {
  seedAndDamage(GetParam().table);
  ASSERT_NO_FATAL_FAILURE(start());
  KELV_WAIT_TRUE(rowNames(shown("homeRows")).contains(QString::fromLatin1(GetParam().row)));
  EXPECT_EQ(shown("retryButton"), nullptr);
  KELV_WAIT_TRUE(dialog() && dialog()->property("opened").toBool());
}

INSTANTIATE_TEST_SUITE_P(EachKind, DamagedCatalogueHome,
                         ::testing::Values(CatalogueTable{"channels", "recentMovies"},
                                           CatalogueTable{"vod_items", "liveNow"},
                                           CatalogueTable{"series", "liveNow"}),
                         [](const ::testing::TestParamInfo<CatalogueTable>& info) {
                           return std::string(info.param.table);
                         });

// GIVEN one page of the group items overwritten
// WHEN the user opens Live TV
// THEN it lists the group by its name, which can still be read.
TEST_F(DamagedDatabaseWalk, LiveTvListsAGroupWhoseItemsCannotBeRead) {
  seedAndDamage("custom_group_items");
  ASSERT_NO_FATAL_FAILURE(start());
  const QStringList categories = liveCategories();
  EXPECT_TRUE(categories.contains(QString::fromStdString(SpecialCategoryIds::forGroup("g"))))
      << categories.join(u' ').toStdString();
}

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
