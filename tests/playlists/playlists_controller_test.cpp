/*
 * Tests the playlists controller against a scratch SQLite database, a loopback HTTP server that
 * serves M3U lists and guides, a fake panel server and an in-memory secret store, all wired into a
 * state container through provider overrides. Each test seeds rows or routes, runs the
 * controller's coroutines to completion with runTask, and then checks provider values, rows
 * counted by SQL, server hit counts and stored secrets. The fixture's list() helper polls the
 * playlists provider until it stops loading, so every check after a change sees the settled list
 * rather than a loading state.
 */
#include "features/playlists/application/playlists_controller.h"
#include "app/providers_stores.h"
#include "app/qml_module.h"
#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "core/state/qml_container.h"
#include "data/datasources/local/secret_store.h"
#include "data/services/import_service_provider.h"
#include "support/coro_test.h"
#include "support/fake_panel_server.h"
#include "support/fake_platform.h"
#include "support/fake_secure_storage.h"
#include "support/loopback_http_server.h"
#include "support/memory_secret_store.h"
#include "support/quick_find.h"
#include "support/temp_database.h"
#include "support/wait.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace kelv {
namespace {

using namespace std::chrono_literals;
using test::LoopbackResponse;
using test::runTask;

// Two entries, which is why every successful import of this list below reports live == 2.
const QByteArray kList = "#EXTM3U\n#EXTINF:-1,One\nhttp://h/1.ts\n#EXTINF:-1,Two\nhttp://h/2.ts\n";

class PlaylistsControllerTest : public ::testing::Test {
 protected:
  // The logger is cleared per test because the cancellation test fails on any warning-or-worse
  // entry it finds. Every test gets the "/list.m3u" route, and seed() points at it by default.
  PlaylistsControllerTest() {
    QDir().mkpath(scratch.filePath(QStringLiteral("tmp")));
    AppLogger::instance().clear();
    server.route("/list.m3u", LoopbackResponse::ok(kList));
  }

  // The controller behind playlistsProvider in this fixture's container. The tests call all their
  // actions through it.
  PlaylistsController& controller() { return container.notifier(playlistsProvider); }
  // The list once it has settled.
  std::vector<Playlist> list() {
    // Waits at most five seconds, draining events between checks. If the deadline passes, it
    // returns whatever value the provider holds at that moment.
    const QDeadlineTimer deadline(5000);
    while (container.read(playlistsProvider).isLoading() && !deadline.hasExpired()) test::drainEvents(1);
    return container.read(playlistsProvider).value();
  }
  // An absolute URL on the loopback server, as stored in a playlist row and compared against
  // Playlist::url.
  std::string url(const char* path) { return server.url(QString::fromLatin1(path)).toString().toStdString(); }
  // Runs a scalar SQL query such as "SELECT COUNT(*) FROM ...", so checks can look past the
  // providers at what was actually written.
  std::int64_t count(const std::string& sql) { return data.count(sql); }

  // A stored source; `ageMs` since its last import, none when never imported.
  void seed(const std::string& id, const char* interval, std::optional<std::int64_t> ageMs,
            bool enabled = true, const char* path = "/list.m3u") {
    // Milliseconds since the epoch, so last_updated becomes now - ageMs. For example, ageMs = 7 h
    // stores a source last imported seven hours ago.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // The URL is resolved here, outside the callback. The other values are captured by copy, so
    // the callback does not depend on this frame still existing.
    data.seed([=, this, u = url(path)](SQLite::Database& c) {
      SQLite::Statement s(
          c,
          "INSERT INTO playlists (id, name, source_type, url, refresh_interval, last_updated, enabled) "
          "VALUES (?, ?, 'm3uUrl', ?, ?, ?, ?)");
      s.bind(1, id);
      s.bind(2, "Source " + id);
      s.bind(3, u);
      s.bind(4, interval);
      // A NULL last_updated marks a source that was never imported. The due-walk test treats such
      // a source as due.
      if (ageMs) {
        s.bind(5, static_cast<std::int64_t>(now - *ageMs));
      } else {
        // bind() with only an index binds NULL.
        s.bind(5);
      }
      s.bind(6, enabled ? 1 : 0);
      s.exec();
    });
  }

  // Declaration order matters: the scratch directory, database and server are built before the
  // container that uses them. They are destroyed after it, in reverse order.
  QTemporaryDir scratch;
  test::TempDatabase data;
  test::LoopbackHttpServer server;
  // Shared with the container, so tests can read and change the secrets the controller stores, and
  // toggle keepsSecrets.
  std::shared_ptr<test::MemorySecretStore> secrets = std::make_shared<test::MemorySecretStore>();
  // Overrides the database, the secret store and the temporary paths; every other provider is
  // real.
  state::Container container{{appDatabaseProvider.overrideWithValue(data.db),
                              secretStoreProvider.overrideWithValue(secrets),
                              test::useTemporaryPaths(scratch)}};
};

// The name, URL and guide URL arrive padded with spaces and must be stored trimmed. No refresh
// interval is given, so daily is expected. The password must land in the secret store under the
// generated id. The guide refresh is checked without being awaited.
TEST_F(PlaylistsControllerTest, AddingStoresTheSourceImportsItAndRefreshesItsGuide) {
  server.route("/epg.xml",
               LoopbackResponse::ok("<tv><programme start=\"20240101000000\" stop=\"20240101010000\" "
                                    "channel=\"c\"><title>T</title></programme></tv>"));
  EXPECT_TRUE(list().empty());
  EXPECT_FALSE(container.read(hasPlaylistsProvider));
  int guideChanges = 0;
  // The listener is registered and the provider read before the add, so the guide refresh that
  // follows the import is counted in guideChanges.
  auto guideWatch = container.listen(epgVersionProvider, [&] { ++guideChanges; });
  (void)container.read(epgVersionProvider);
  std::vector<ImportStage> stages;

  // runTask blocks until the coroutine finishes, rethrowing any failure. The progress callback
  // records every stage, and the last one must be done.
  const ImportSummary summary = runTask(controller().addPlaylist(
      NewPlaylist{"  My list ", PlaylistSourceType::m3uUrl, "  " + url("/list.m3u") + " ", std::nullopt,
                  "secret", " " + url("/epg.xml")},
      [&](const ImportProgress& p) { stages.push_back(p.stage); }));

  EXPECT_EQ(summary.live, 2);
  EXPECT_EQ(stages.back(), ImportStage::done);
  const auto playlists = list();
  ASSERT_EQ(playlists.size(), 1u);
  const Playlist& p = playlists[0];
  // The id is generated by the add and is 36 characters long, the length of a canonical UUID text.
  EXPECT_EQ(p.id.size(), 36u);
  EXPECT_EQ(p.name, "My list");
  EXPECT_EQ(p.url, url("/list.m3u"));
  EXPECT_EQ(p.epgUrl, url("/epg.xml"));
  EXPECT_EQ(p.health, PlaylistHealth::online);
  EXPECT_EQ(p.liveCount, 2);
  // NewPlaylist carries no interval, so this is the controller's default.
  EXPECT_EQ(p.refreshInterval, RefreshInterval::daily);
  EXPECT_EQ(secrets->secrets.at(p.id), "secret");
  EXPECT_TRUE(container.read(hasPlaylistsProvider));

  // The guide follows without being awaited.
  const QDeadlineTimer deadline(5000);
  while (guideChanges == 0 && !deadline.hasExpired()) test::drainEvents(1);
  // Exactly one change: the guide was imported once after the list. The XML holds one programme,
  // hence one row.
  EXPECT_EQ(guideChanges, 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM epg_programs"), 1);
}

// A trigger aborts every insert into epg_programs with a storage message. The guide download
// succeeds, and the failure must be reported per source with the database's text, leaving no
// programmes behind.
TEST_F(PlaylistsControllerTest, AGuideTheDatabaseRefusesIsListedWithTheStorageError) {
  // GIVEN a guide that arrives whole into a database that refuses its programmes.
  server.route("/epg.xml",
               LoopbackResponse::ok("<tv><programme start=\"20240101000000\" stop=\"20240101010000\" "
                                    "channel=\"c\"><title>T</title></programme></tv>"));
  data.seed([](SQLite::Database& c) {
    c.exec(
        "CREATE TRIGGER refuse_programmes BEFORE INSERT ON epg_programs "
        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
  });

  // WHEN a source with that guide is added.
  runTask(controller().addPlaylist(
      NewPlaylist{"Mine", PlaylistSourceType::m3uUrl, url("/list.m3u"), std::nullopt, {}, url("/epg.xml")}));

  // THEN the source imports, and its guide is listed as failed with the database's own words.
  const auto playlists = list();
  ASSERT_EQ(playlists.size(), 1u);
  const std::string id = playlists[0].id;
  // Guide failures are recorded after addPlaylist returns, so the test waits for the entry instead
  // of reading it at once.
  KELV_WAIT_TRUE(container.read(guideFailuresProvider).contains(id));
  const auto failures = container.read(guideFailuresProvider).at(id).guides;
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].reason.contains(QStringLiteral("database or disk is full")))
      << failures[0].reason.toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM epg_programs"), 0);
}

// An existing source "old" is seeded so each failing add can be checked to leave exactly one row.
// The checks run against both the provider and the table, and confirm that no secret was stored,
// not even the "pw" of the file case.
TEST_F(PlaylistsControllerTest, AFailedAddLeavesNoTrace) {
  test::FakePanelServer panel;
  seed("old", "daily", 0);
  ASSERT_EQ(list().size(), 1u);

  struct Case {
    const char* name;
    NewPlaylist request;
    FailureKind kind;
  };
  // A file path that does not exist must fail as notFound. A panel rejecting an empty password
  // must fail as unauthorized.
  const Case cases[] = {
      {"missing file",
       {"F", PlaylistSourceType::m3uFile, "/nowhere/x.m3u", {}, "pw", {}},
       FailureKind::notFound},
      // An empty password is not stored but still reaches the panel.
      {"empty password",
       {"X", PlaylistSourceType::xtream, panel.baseUrl().toStdString(), "user", "", {}},
       FailureKind::unauthorized},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE tags each failure with the case's name.
    SCOPED_TRACE(c.name);
    try {
      runTask(controller().addPlaylist(c.request));
      // Reached only if the add did not throw.
      ADD_FAILURE() << "add succeeded";
    } catch (const AppFailure& failure) {
      EXPECT_EQ(failure.kind(), c.kind);
    }
    EXPECT_EQ(list().size(), 1u);
    EXPECT_TRUE(secrets->secrets.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM playlists"), 1);
  }
}

TEST_F(PlaylistsControllerTest, RefreshWritesHealthByFailureKind) {
  test::FakePanelServer panel;
  // Source "a" points at "/missing.m3u", which has no route on the loopback server, so its import
  // fails as not found.
  seed("a", "daily", std::nullopt, true, "/missing.m3u");
  // A raw insert is used because seed() only writes m3uUrl rows. Columns not named here take the
  // table's defaults.
  data.seed([&](SQLite::Database& c) {
    SQLite::Statement s(c,
                        "INSERT INTO playlists (id, name, source_type, url, username) VALUES ('x', 'X', "
                        "'xtream', ?, 'user')");
    s.bind(1, panel.baseUrl().toStdString());
    s.exec();
  });
  secrets->secrets["x"] = "wrong";
  (void)list();

  // Each failure kind is written to the source's health: not found becomes offline, and
  // unauthorized becomes authFailed. An unknown id also throws NotFoundFailure.
  EXPECT_THROW(runTask(controller().refreshPlaylist("a")), NotFoundFailure);
  EXPECT_THROW(runTask(controller().refreshPlaylist("x")), UnauthorizedFailure);
  EXPECT_THROW(runTask(controller().refreshPlaylist("nobody")), NotFoundFailure);

  const auto playlists = list();
  ASSERT_EQ(playlists.size(), 2u);
  EXPECT_EQ(playlists[0].health, PlaylistHealth::offline);
  EXPECT_EQ(playlists[1].health, PlaylistHealth::authFailed);
  // A failed refresh leaves last_updated unset.
  EXPECT_FALSE(playlists[0].lastUpdated.has_value());

  // With the right password the same source refreshes and goes back to online. The panel's guide
  // then follows with two programmes for "x".
  secrets->secrets["x"] = "pass";
  int guideChanges = 0;
  auto guideWatch = container.listen(epgVersionProvider, [&] { ++guideChanges; });
  (void)container.read(epgVersionProvider);
  EXPECT_EQ(runTask(controller().refreshPlaylist("x")).live, 2);
  EXPECT_EQ(list()[1].health, PlaylistHealth::online);
  // The panel's guide follows.
  const QDeadlineTimer deadline(5000);
  while (guideChanges == 0 && !deadline.hasExpired()) test::drainEvents(1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM epg_programs WHERE playlist_id = 'x'"), 2);
}

// Once the store stops keeping secrets, the controller reports passwords as not persistent. A
// refresh then fails as unauthorized before contacting the panel, and the source is added to
// passwordNeededProvider. providePassword stores the password, clears the mark and refreshes.
TEST_F(PlaylistsControllerTest, APasswordTheKeychainLostIsAskedForAgain) {
  // GIVEN a panel source whose password the keychain could not keep (a restart
  // on a desktop without a keyring)
  test::FakePanelServer panel;
  data.seed([&](SQLite::Database& c) {
    SQLite::Statement s(c,
                        "INSERT INTO playlists (id, name, source_type, url, username) VALUES ('x', 'X', "
                        "'xtream', ?, 'user')");
    s.bind(1, panel.baseUrl().toStdString());
    s.exec();
  });
  secrets->keepsSecrets = false;
  (void)list();
  EXPECT_FALSE(controller().passwordsPersistent());

  // WHEN it refreshes, nothing is sent and the source says why
  EXPECT_THROW(runTask(controller().refreshPlaylist("x")), UnauthorizedFailure);
  // The fake panel records no request at all.
  EXPECT_EQ(panel.hits(""), 0);
  EXPECT_EQ(list()[0].health, PlaylistHealth::authFailed);
  EXPECT_EQ(container.read(passwordNeededProvider), (std::set<std::string>{"x"}));

  // THEN the password typed again is kept and the refresh runs with it
  EXPECT_EQ(runTask(controller().providePassword("x", "pass")).live, 2);
  EXPECT_EQ(secrets->secrets.at("x"), "pass");
  EXPECT_TRUE(container.read(passwordNeededProvider).empty());
  EXPECT_EQ(list()[0].health, PlaylistHealth::online);
}

// The prompt is created from inline QML inside an Item, with this fixture's container registered
// on the engine. It is placed in a shown window so focus, keys and clicks reach it the way a
// user's would.
TEST_F(PlaylistsControllerTest, ThePromptTakesTheLostPasswordWithKeysAndAClick) {
  test::FakePanelServer panel;
  data.seed([&](SQLite::Database& c) {
    SQLite::Statement s(
        c,
        "INSERT INTO playlists (id, name, source_type, url, username) VALUES ('x', 'Panel X', "
        "'xtream', ?, 'user')");
    s.bind(1, panel.baseUrl().toStdString());
    s.exec();
  });
  secrets->keepsSecrets = false;
  (void)list();
  QQmlEngine engine;
  addAppModuleImportPath(engine);
  state::setQmlContainer(engine, container);
  QQmlComponent component(&engine);
  component.setData("import QtQuick\nimport Kelv\nItem { PasswordPromptDialog {} }",
                    QUrl(QStringLiteral("qrc:/t.qml")));
  std::unique_ptr<QObject> root(component.create());
  ASSERT_NE(root, nullptr) << component.errorString().toStdString();
  QQuickWindow window;
  window.resize(900, 600);
  // Parenting into the window's content item puts the dialog in a scene, where it can take focus
  // and receive input.
  qobject_cast<QQuickItem*>(root.get())->setParentItem(window.contentItem());
  window.show();

  // A refresh finds no password: the prompt opens by itself and names the source.
  EXPECT_THROW(runTask(controller().refreshPlaylist("x")), UnauthorizedFailure);
  QQuickItem* field = nullptr;
  // The prompt opens in reaction to the failed refresh, so the test waits for its field to exist
  // and be visible.
  KELV_WAIT_TRUE((field = test::findItem(window.contentItem(), QStringLiteral("passwordPromptField"))) &&
                 field->isVisible());
  auto* dialog = root->findChild<QObject*>(QStringLiteral("passwordPromptDialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(qvariant_cast<QObject*>(dialog->property("viewModel"))
                  ->property("message")
                  .toString()
                  .contains(QStringLiteral("Panel X")));
  // Keys are only sent once the field has focus; otherwise they would go elsewhere.
  KELV_WAIT_TRUE(field->hasActiveFocus());

  // The user types it and clicks "Save and refresh".
  for (const char key : std::string_view("pass")) QTest::keyClick(&window, key);
  auto* save = test::findItem(window.contentItem(), QStringLiteral("passwordPromptSave"));
  ASSERT_NE(save, nullptr);
  // Save becomes enabled once the field holds text, so the test waits for it before clicking.
  KELV_WAIT_TRUE(save->isEnabled());
  // The button's centre is mapped into scene coordinates, which for the window's content item are
  // window coordinates, where mouseClick expects them.
  QTest::mouseClick(&window, Qt::LeftButton, {},
                    save->mapToScene(QPointF(save->width() / 2, save->height() / 2)).toPoint());
  // The click starts an asynchronous refresh, so health is polled until it reads online.
  KELV_WAIT_EQ(list()[0].health, PlaylistHealth::online);
  EXPECT_EQ(secrets->secrets.at("x"), "pass");
  KELV_WAIT_TRUE(!dialog->property("visible").toBool());
}

// On load, a panel with no stored password is marked as needing one, without any request being
// sent. The prompt opens only when asked for. Dismissing the prompt clears the prompt set but
// keeps the mark until providePassword succeeds.
TEST_F(PlaylistsControllerTest, AtStartAPanelWhosePasswordIsGoneIsMarkedAndItsPromptWaitsToBeAsked) {
  // GIVEN two panels, one with its password kept, and a playlist URL
  test::FakePanelServer panel;
  data.seed([&](SQLite::Database& c) {
    for (const char* id : {"kept", "lost"}) {
      SQLite::Statement s(
          c,
          "INSERT INTO playlists (id, name, source_type, url, username) VALUES (?, ?, 'xtream', ?, "
          "'user')");
      s.bind(1, id);
      s.bind(2, id);
      s.bind(3, panel.baseUrl().toStdString());
      s.exec();
    }
  });
  // A playlist-URL source as well, so the start-up check can be seen to leave non-panel sources
  // unmarked.
  seed("m3u", "daily", 0);
  secrets->secrets["kept"] = "pass";

  // WHEN the app starts
  (void)list();

  // THEN only the panel without its password says so, and no prompt opens by itself
  KELV_WAIT_EQ(container.read(passwordNeededProvider), (std::set<std::string>{"lost"}));
  EXPECT_TRUE(container.read(passwordPromptProvider).empty());
  EXPECT_EQ(panel.hits(""), 0) << "nothing is sent without the password";

  // A page that needs it asks; closing the prompt leaves the source marked.
  controller().askForPassword("lost");
  EXPECT_EQ(container.read(passwordPromptProvider), (std::set<std::string>{"lost"}));
  controller().dismissPasswordPrompt("lost");
  EXPECT_TRUE(container.read(passwordPromptProvider).empty());
  EXPECT_EQ(container.read(passwordNeededProvider), (std::set<std::string>{"lost"}));

  EXPECT_EQ(runTask(controller().providePassword("lost", "pass")).live, 2);
  EXPECT_TRUE(container.read(passwordNeededProvider).empty());
}

// Without a keyring the password lives in memory: every later use reads it again.
TEST_F(PlaylistsControllerTest, WithoutAKeychainThePasswordServesEveryRequestOfTheRun) {
  // The keychain fails every operation, and the SecureSecretStore built over it keeps passwords in
  // memory instead.
  auto keychain = std::make_shared<test::FakeSecureStorage>();
  keychain->failing = true;
  auto store = std::make_shared<SecureSecretStore>(keychain);
  // A second container, separate from the fixture's, sharing only its database.
  state::Container app{
      {appDatabaseProvider.overrideWithValue(data.db), secretStoreProvider.overrideWithValue(store)}};
  auto& playlists = app.notifier(playlistsProvider);
  test::FakePanelServer panel;
  // The store already reports non-persistence before any password has been written.
  EXPECT_FALSE(runTask(playlists.checkPasswordsPersistent())) << "known before anything is written";

  int guideChanges = 0;
  auto guideWatch = app.listen(epgVersionProvider, [&] { ++guideChanges; });
  (void)app.read(epgVersionProvider);
  runTask(playlists.addPlaylist(
      NewPlaylist{"Panel", PlaylistSourceType::xtream, panel.baseUrl().toStdString(), "user", "pass", {}}));
  // The guide after the import: sent with the password, and accepted.
  KELV_WAIT_EQ(guideChanges, 1);
  // The panel's guide was requested once, and the stored rows show it was accepted.
  EXPECT_EQ(panel.hits(test::FakePanelServer::kXmltv), 1);
  EXPECT_GT(count("SELECT COUNT(*) FROM epg_programs"), 0);

  // A second and third refresh in the same run still have it.
  const std::string id = app.read(playlistsProvider).value().front().id;
  // Two more refreshes in the same run succeed, so the in-memory password is not lost after its
  // first use.
  for (int refresh = 0; refresh < 2; ++refresh) EXPECT_EQ(runTask(playlists.refreshPlaylist(id)).live, 2);
  EXPECT_TRUE(app.read(passwordNeededProvider).empty());
  EXPECT_EQ(runTask(store->read(id)), "pass");
}

// Worked through: "1-due" (every six hours, last imported 7 h ago) and "3-never" (never imported)
// are due and fetch "/list.m3u", giving 2 hits. "2-broken" is due but gets a 500 and goes offline,
// yet the walk goes on. "4-fresh" (daily, 23 h ago), "5-manual", "6-disabled" and the disabled
// "7-off" are skipped.
TEST_F(PlaylistsControllerTest, DueWalkRefreshesOnlyWhatIsDueAndSurvivesAFailure) {
  server.route("/broken.m3u", LoopbackResponse::withStatus(500));
  const std::int64_t hour = 3600 * 1000;
  seed("1-due", "sixHours", 7 * hour);
  seed("2-broken", "daily", std::nullopt, true, "/broken.m3u");
  seed("3-never", "twelveHours", std::nullopt);
  seed("4-fresh", "daily", 23 * hour);
  seed("5-manual", "manual", 1000 * hour);
  seed("6-disabled", "disabled", std::nullopt);
  seed("7-off", "sixHours", 1000 * hour, false);
  (void)list();

  runTask(controller().refreshDuePlaylists());

  EXPECT_EQ(server.hits("/list.m3u"), 2);
  EXPECT_EQ(server.hits("/broken.m3u"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM playlists WHERE health = 'online'"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM playlists WHERE health = 'offline' AND id = '2-broken'"), 1);
}

// The answer is delayed by 150 ms, and two refreshes and two due-walks of the same source are all
// created before any is run to completion. They must share a single import, so the server is hit
// once and both refreshes still report 2.
TEST_F(PlaylistsControllerTest, BurstsNeverImportOneSourceTwiceAtOnce) {
  auto slow = LoopbackResponse::ok(kList);
  slow.delay = 150ms;
  server.route("/slow.m3u", slow);
  seed("s", "daily", std::nullopt, true, "/slow.m3u");
  (void)list();

  auto first = controller().refreshPlaylist("s");
  auto second = controller().refreshPlaylist("s");
  auto walk1 = controller().refreshDuePlaylists();
  auto walk2 = controller().refreshDuePlaylists();
  EXPECT_EQ(runTask(std::move(first)).live, 2);
  EXPECT_EQ(runTask(std::move(second)).live, 2);
  runTask(std::move(walk1));
  runTask(std::move(walk2));

  EXPECT_EQ(server.hits("/slow.m3u"), 1);
}

// The app quitting during a refresh: the refresh ends as cancelled, and
// nothing is written or logged of the source, whose health stays as it was.
TEST_F(PlaylistsControllerTest, ARefreshTheQuitStoppedLeavesTheSourceAsItWas) {
  auto silent = LoopbackResponse::ok(kList);
  silent.stallAfter = 10;
  server.route("/silent.m3u", silent);
  seed("s", "daily", std::nullopt, true, "/silent.m3u");
  data.seed([](SQLite::Database& c) { c.exec("UPDATE playlists SET health = 'online'"); });
  (void)list();

  // StartedTask runs the refresh while the test goes on; end() returns the exception it finished
  // with.
  test::StartedTask refresh(controller().refreshPlaylist("s"));
  KELV_WAIT_TRUE(server.stalledAnswers() == 1);
  container.read(playlistImportServiceProvider)->cancelAll();

  const std::exception_ptr error = refresh.end();
  ASSERT_TRUE(error);
  EXPECT_THROW(std::rethrow_exception(error), CancelledFailure);
  EXPECT_EQ(list()[0].health, PlaylistHealth::online);
  for (const auto& entry : AppLogger::instance().entries()) {
    EXPECT_LT(entry.level, LogLevel::warning) << entry.message.toStdString();
  }
}

// While an update or a delete reloads the list, hasPlaylistsProvider is never observed as false
// until the list is actually empty.
TEST_F(PlaylistsControllerTest, ListStaysKnownWhileItReloads) {
  seed("a", "daily", 0);
  (void)list();
  std::vector<bool> seen;
  auto watch =
      container.listen(hasPlaylistsProvider, [&] { seen.push_back(container.read(hasPlaylistsProvider)); });
  (void)container.read(hasPlaylistsProvider);

  // copyWith changes only the name and the enabled flag; every other field keeps its stored value.
  Playlist renamed = list()[0].copyWith({.name = "Renamed", .enabled = false});
  runTask(controller().updatePlaylist(renamed));
  EXPECT_EQ(list()[0].name, "Renamed");
  EXPECT_FALSE(list()[0].enabled);
  EXPECT_FALSE(seen.empty());
  // Every value seen during the reload was true.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);

  runTask(controller().deletePlaylist("a"));
  EXPECT_TRUE(list().empty());
  EXPECT_FALSE(container.read(hasPlaylistsProvider));
}

}  // namespace
}  // namespace kelv
