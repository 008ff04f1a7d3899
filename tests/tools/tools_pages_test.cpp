/*
 * Tests the network-check and diagnostics tool pages, both as bare view models and as QML pages
 * opened through ToolsNavigator inside a PageHost window. The speed-test cases route a
 * LoopbackHttpServer's probe and download paths, then count the hits each run makes. The
 * diagnostics cases build a state::Container over a temporary database, a fake connectivity
 * monitor and an in-memory secret store. They seed playlists and AppLogger entries, then check the
 * view model's rows, the copied report and the on-screen layout. Page tests end by pressing Escape
 * and waiting for the page object to be destroyed.
 */
#include "app/providers.h"
#include "app/providers_stores.h"
#include "app/qml_module.h"
#include "core/state/qml_container.h"
#include "data/datasources/local/not_updated_lists.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/settings/application/settings_controller.h"
#include "features/tools/presentation/diagnostics_view_model.h"
#include "features/tools/presentation/speed_test_view_model.h"
#include "features/tools/presentation/tools_navigator.h"
#include "l10n/l10n.h"
#include "support/coro_test.h"
#include "support/fake_connectivity_monitor.h"
#include "support/fake_platform.h"
#include "support/loopback_http_server.h"
#include "support/memory_secret_store.h"
#include "support/quick_find.h"
#include "support/screen_window.h"
#include "support/temp_database.h"
#include "support/wait.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace kelv {
namespace {

using test::LoopbackHttpServer;
using test::LoopbackResponse;

// A window holding a focused caller item, as a settings screen would be.
class PageHost {
 public:
  // Sets English before anything loads, so titles compare against English text. The container is
  // optional and is registered with the engine only when given. The caller is an inline focusable
  // Item sized to the window and focused after show(), so tests can later check that focus comes
  // back to it when a page closes.
  explicit PageHost(state::Container* container = nullptr) {
    L10n::setCurrentLanguage(QStringLiteral("en"));
    addAppModuleImportPath(engine);
    if (container) state::setQmlContainer(engine, *container);
    window.resize(900, 800);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nItem { focus: true }", QUrl());
    // The caller owns the created root item; the inline source is an Item, so the qobject_cast
    // yields a QQuickItem.
    caller.reset(qobject_cast<QQuickItem*>(component.create()));
    caller->setParentItem(window.contentItem());
    caller->setSize(window.size());
    window.show();
    caller->forceActiveFocus();
  }

  // Looks a view model up by objectName among the page's children and returns null when none
  // matches, which callers check with ASSERT_NE.
  template <class T>
  T* viewModel(QQuickItem* page, const char* name) {
    return page->findChild<T*>(QString::fromLatin1(name));
  }

  // Members are destroyed in reverse order: navigator, caller, window, then engine, so the items
  // go before the engine that created them.
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> caller;
  // show() puts a page over the caller item and returns it, or null; Escape on the window closes
  // it again.
  ToolsNavigator navigator;
};

// Each test gets a fresh server and view model, and SetUp points both URLs of the view model at
// that server.
class SpeedTestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Routes match on path only: the download always serves 200,000 bytes whatever the bytes query
    // asks, and tests only check that the query arrives unchanged.
    server.route("/generate_204", LoopbackResponse::withStatus(204));
    server.route("/__down", LoopbackResponse::ok(QByteArray(200'000, 'x')));
    vm.setProperty("probeUrl", server.url(QStringLiteral("/generate_204")));
    vm.setProperty("downloadUrl", server.url(QStringLiteral("/__down?bytes=10000000")));
  }

  LoopbackHttpServer server;
  SpeedTestViewModel vm;
};

// A good run makes five probe requests and then exactly one download, and it leaves a result with
// a non-negative jitter.
TEST_F(SpeedTestTest, FiveProbesThenOneDownload) {
  test::runTask(vm.run());
  ASSERT_TRUE(vm.hasResult());
  EXPECT_FALSE(vm.running());
  EXPECT_FALSE(vm.failed());
  EXPECT_EQ(server.hits("/generate_204"), 5);
  ASSERT_EQ(server.hits("/__down"), 1);
  EXPECT_EQ(server.requests().back().query, QByteArray("bytes=10000000"));
  EXPECT_GE(vm.jitterMs(), 0);
}

// The probe's status is ignored (404 still yields a result), while a non-success download status
// marks the run failed.
TEST_F(SpeedTestTest, ProbeStatusesDoNotMatterButADownloadMustSucceed) {
  server.route("/generate_204", LoopbackResponse::withStatus(404));
  test::runTask(vm.run());
  ASSERT_TRUE(vm.hasResult());

  // Each pass reruns the same view model, so hasResult() being false also shows that a failed run
  // clears the result the 404-probe run left.
  for (int status : {404, 503}) {
    server.route("/__down", LoopbackResponse::withStatus(status));
    test::runTask(vm.run());
    EXPECT_TRUE(vm.failed()) << status;  // an error page is not measured as the download
    EXPECT_FALSE(vm.hasResult()) << status;
    EXPECT_FALSE(vm.running()) << status;
  }
}

// A probe that cannot connect stops the run before the download is ever requested; the run is
// allowed up to 30000 ms to finish.
TEST_F(SpeedTestTest, AProbeThatCannotConnectFailsTheRun) {
  vm.setProperty(
      "probeUrl",
      QUrl(QStringLiteral("http://127.0.0.1:%1/generate_204").arg(LoopbackHttpServer::refusedPort())));
  test::runTask(vm.run(), 30000);
  EXPECT_TRUE(vm.failed());
  EXPECT_EQ(server.hits("/__down"), 0);
}

TEST_F(SpeedTestTest, ClosingThePageMidRunLeavesNothingBehind) {
  // Each probe answer is held back 50 ms, so the run is still in flight when the page is deleted.
  server.route("/generate_204", [] {
    LoopbackResponse r = LoopbackResponse::withStatus(204);
    r.delay = std::chrono::milliseconds(50);
    return r;
  }());
  // On the heap so it can be deleted while its run is suspended on a probe.
  auto* page = new SpeedTestViewModel;
  page->setProperty("probeUrl", server.url(QStringLiteral("/generate_204")));
  page->setProperty("downloadUrl", server.url(QStringLiteral("/__down")));
  // The run the page's button detaches, held here so its end is known: left
  // running, it would log its failure into a later test once the server goes.
  QCoro::Task<void> run = page->run();
  // True as soon as run() hands back its task, before any probe has answered.
  EXPECT_TRUE(page->running());
  delete page;
  // The run goes on to its end without touching the page.
  test::runTask(std::move(run));
  // After the page is gone, the run still makes all kProbes probe requests but never requests the
  // download.
  EXPECT_EQ(server.hits("/generate_204"), SpeedTestViewModel::kProbes);
  EXPECT_EQ(server.hits("/__down"), 0);
}

// Drives the page the way a user would: the start button takes focus, Return starts a run, and the
// spinner shows while it works. The run fails first and shows the failure message, then succeeds
// with figures, and Escape closes the page.
TEST_F(SpeedTestTest, PageRunsFromTheKeyboardAndShowsTheFigures) {
  PageHost host;
  QPointer<QQuickItem> page = host.navigator.show(host.caller.get(), ToolsNavigator::SpeedTest);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->property("title").toString(), QStringLiteral("Network check"));
  auto* model = host.viewModel<SpeedTestViewModel>(page, "speedTestViewModel");
  ASSERT_NE(model, nullptr);
  model->setProperty("probeUrl", server.url(QStringLiteral("/generate_204")));
  model->setProperty("downloadUrl", server.url(QStringLiteral("/__down")));

  // A failed run first: the intro shows the failure text.
  server.route("/__down", LoopbackResponse::withStatus(503));
  // If focus never reaches the start button, the message names the class of whatever item holds
  // focus, or "none".
  ASSERT_TRUE(test::waitFor([&] {
    return test::findItem(page, QStringLiteral("startTestButton"))->hasActiveFocus();
  })) << (host.window.activeFocusItem() ? host.window.activeFocusItem()->metaObject()->className() : "none");
  QTest::keyClick(&host.window, Qt::Key_Return);
  EXPECT_TRUE(test::findItem(page, QStringLiteral("speedTestSpinner"))->isVisible());
  ASSERT_TRUE(test::waitFor([&] { return model->failed(); }));
  auto* message = test::findItem(page, QStringLiteral("speedTestMessage"));
  EXPECT_TRUE(message->property("text").toString().startsWith(u"The test could not complete"));

  // A 200 answer with an empty body: the download succeeds but measures zero bytes.
  server.route("/__down", LoopbackResponse::ok({}));
  // Focus is still on the start button, so Return starts a second run; the intro hides while the
  // spinner shows.
  QTest::keyClick(&host.window, Qt::Key_Return);
  EXPECT_TRUE(test::findItem(page, QStringLiteral("speedTestSpinner"))->isVisible());
  EXPECT_FALSE(test::findItem(page, QStringLiteral("speedTestIntro"))->isVisible());
  ASSERT_TRUE(test::waitFor([&] { return model->hasResult(); }));
  ASSERT_TRUE(
      test::waitFor([&] { return test::findItem(page, QStringLiteral("speedTestResult"))->isVisible(); }));
  const QString download =
      test::findItem(page, QStringLiteral("speedTestValue-download"))->property("text").toString();
  // With no bytes downloaded, the rate shows either as 0.0 Mbps or as the dash placeholder, and
  // both are accepted.
  EXPECT_TRUE(download == u"0.0 Mbps" || download == u"—") << download.toStdString();
  EXPECT_TRUE(test::findItem(page, QStringLiteral("speedTestValue-latency"))
                  ->property("text")
                  .toString()
                  .endsWith(u" ms"));
  EXPECT_TRUE(test::findItem(page, QStringLiteral("speedTestValue-jitter"))
                  ->property("text")
                  .toString()
                  .endsWith(u"ms spread"));

  // QPointer goes null once the page object is destroyed, and focus must be back on the caller
  // item.
  QTest::keyClick(&host.window, Qt::Key_Escape);
  EXPECT_TRUE(test::waitFor([&] { return page.isNull(); }));
  EXPECT_TRUE(host.caller->hasActiveFocus());
}

class DiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // AppLogger is a process-wide singleton, so it is cleared in both SetUp and TearDown to keep
    // one test's entries out of another test's problem list.
    AppLogger::instance().clear();
    L10n::setCurrentLanguage(QStringLiteral("en"));
  }
  void TearDown() override { AppLogger::instance().clear(); }

  // Uses the name as both id and name. The URL carries credentials, which the report must not
  // expose. The playlist is saved through the repository, and playlistsProvider is then reloaded
  // so view models see it at once.
  void addPlaylist(std::string name, std::optional<UtcTime> updated) {
    Playlist p;
    p.id = name;
    p.name = std::move(name);
    p.url = "http://u:p@example.invalid/list.m3u";
    p.health = PlaylistHealth::slow;
    p.lastUpdated = updated;
    p.liveCount = 3;
    test::runTask(container.read(playlistRepositoryProvider)->savePlaylist(p));
    test::runTask(container.notifier(playlistsProvider).reload());
  }

  // Whether each problem row's texts end above the next row.
  static bool problemsStacked(QObject* rows) {
    const auto rowAt = [rows](int i) {
      QQuickItem* row = nullptr;
      QMetaObject::invokeMethod(rows, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
      return row;
    };
    // The bottom of a row's last text.
    const auto textBottom = [](QQuickItem* row) {
      // Only visible QQuickText descendants count, mapped to the scene so nesting and
      // right-to-left layout make no difference. A row with no visible text gives 0 and never
      // fails the check.
      double bottom = 0;
      for (QQuickItem* text : row->findChildren<QQuickItem*>()) {
        if (!text->inherits("QQuickText") || !text->isVisible()) continue;
        bottom = std::max(bottom, text->mapToScene(QPointF(0, text->height())).y());
      }
      return bottom;
    };
    const int count = rows->property("count").toInt();
    for (int i = 0; i + 1 < count; ++i) {
      if (textBottom(rowAt(i)) > rowAt(i + 1)->mapToScene(QPointF(0, 0)).y() + 0.5) return false;
    }
    return count > 0;
  }

  // Shared, so the test can still report connectivity changes after the container holds the
  // monitor.
  std::shared_ptr<test::FakeConnectivityMonitor> monitor = std::make_shared<test::FakeConnectivityMonitor>();
  test::TempDatabase data;
  QTemporaryDir scratch;
  // Declared after data and scratch, so those are built before it and destroyed after it; its
  // overrides point into both.
  state::Container container{
      {appDatabaseProvider.overrideWithValue(data.db), connectivityMonitorProvider.overrideWithValue(monitor),
       test::useTemporaryPaths(scratch),
       secretStoreProvider.overrideWithValue(std::make_shared<test::MemorySecretStore>())}};
};

// The view model updates live as a playlist is added, the settings change and the connection
// drops, and its report follows the same state.
TEST_F(DiagnosticsTest, FollowsPlaylistsSettingsAndNetwork) {
  DiagnosticsViewModel vm(container, nullptr);
  QAbstractItemModelTester tester(vm.playlists());
  EXPECT_EQ(vm.playlists()->rowCount(), 0);
  EXPECT_EQ(vm.versionText(), QStringLiteral("1.0.0+1"));
  EXPECT_TRUE(vm.online());

  addPlaylist("Never", std::nullopt);
  ASSERT_EQ(vm.playlists()->rowCount(), 1);
  const OptionEntry row = vm.playlists()->entries().front();
  EXPECT_EQ(row.label, QStringLiteral("Never"));
  // Two lines: the counts with the health word, then the update time, which is "Never" for a
  // playlist with no lastUpdated.
  EXPECT_EQ(row.value.toString(), QStringLiteral("3 live · 0 movies · 0 series · slow\nUpdated: Never"));
  EXPECT_EQ(row.icon, QStringLiteral("slow"));

  // The update takes the current settings and returns the next ones; only the backend changes
  // here.
  container.notifier(settingsProvider).update([](const AppSettings& s) {
    AppSettings next = s;
    next.playerBackend = PlayerBackend::platformNative;
    return next;
  });
  EXPECT_EQ(vm.engineText(), QStringLiteral("Platform native"));

  monitor->report({platform::ConnectionKind::none});
  // The offline state arrives asynchronously after report(), hence the wait.
  EXPECT_TRUE(test::waitFor([&] { return !vm.online(); }));
  // The report uses raw tokens (platformNative, slow, vod, never) where the rows use display text,
  // and it leaves out the playlist URL with its credentials.
  const QString report = vm.report();
  EXPECT_TRUE(report.contains(u"Player: platformNative\n"));
  EXPECT_TRUE(report.contains(u"Network: offline\n"));
  EXPECT_TRUE(report.contains(u"  - Never: slow, 3 live / 0 vod / 0 series, updated never\n"));
  EXPECT_FALSE(report.contains(u"example.invalid"));
}

// The lists a panel refresh could not load, as stored by the import, are
// named on the playlist's row (both directions, both sizes) and in the report.
TEST_F(DiagnosticsTest, APartialRefreshIsSaidOnThePlaylistRowAndInTheReport) {
  addPlaylist("Panel", std::nullopt);
  // Writes the not-updated record straight into the database as an import would, so the reload
  // that follows is what carries it into the playlist.
  data.seed([](SQLite::Database& db) { NotUpdatedLists::store(db, "Panel", {OptionalPanelList::vod}); });
  test::runTask(container.notifier(playlistsProvider).reload());

  for (const char* language : {"en", "ar"}) {
    for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(size.width()));
      test::useLanguage(container, language);
      test::ScreenWindow screen(
          container, QStringLiteral("qrc:/qt/qml/Kelv/features/tools/presentation/DiagnosticsScreen.qml"), {},
          size);
      ASSERT_NE(screen.item, nullptr);
      const auto& t = L10n::current();
      auto* vm = screen.find<DiagnosticsViewModel>(QStringLiteral("diagnosticsViewModel"));
      ASSERT_NE(vm, nullptr);
      ASSERT_EQ(vm->playlists()->rowCount(), 1);
      // Only the first line of the value is compared, built from the active language's own
      // strings, so the same check holds in English and Arabic.
      EXPECT_EQ(
          vm->playlists()->entries().front().value.toString().section(u'\n', 0, 0),
          t.playlistSummary(3, 0, 0,
                            t.healthSlow() + QStringLiteral(" · ") + t.notUpdatedLists(t.panelListMovies())));
      screen.grab(
          QStringLiteral("diagnostics-partial-%1-%2").arg(QString::fromLatin1(language)).arg(size.width()));
      // The report keeps the same English wording in every language.
      EXPECT_TRUE(
          vm->report().contains(u"  - Panel: slow, 3 live / 0 vod / 0 series, updated never, "
                                u"not updated: vod\n"));
    }
  }
  test::useLanguage(container, "en");
}

// Twenty warnings and one info entry are logged. The page lists only the newest kShownProblems
// warnings, newest first, while the copied report holds all twenty warnings and leaves out the
// info entry.
TEST_F(DiagnosticsTest, PageShowsTheNewestFifteenAndCopiesThemAll) {
  for (int i = 0; i < 20; ++i)
    AppLogger::instance().warning(QStringLiteral("tag"), QStringLiteral("problem %1").arg(i));
  AppLogger::instance().info(QStringLiteral("tag"), QStringLiteral("just info"));
  PageHost host(&container);
  QPointer<QQuickItem> page = host.navigator.show(host.caller.get(), ToolsNavigator::Diagnostics);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->property("title").toString(), QStringLiteral("Diagnostics"));
  auto* vm = host.viewModel<DiagnosticsViewModel>(page, "diagnosticsViewModel");
  ASSERT_NE(vm, nullptr);
  // Newest first, fifteen rows of twenty run from "problem 19" down to "problem 5".
  ASSERT_EQ(vm->problems()->rowCount(), DiagnosticsViewModel::kShownProblems);
  EXPECT_EQ(vm->problems()->entries().front().label, QStringLiteral("tag: problem 19"));
  EXPECT_EQ(vm->problems()->entries().back().label, QStringLiteral("tag: problem 5"));
  EXPECT_FALSE(test::findItem(page, QStringLiteral("diagnosticsNoProblems"))->isVisible());
  EXPECT_EQ(test::findItem(page, QStringLiteral("diagnosticsVersion"))->property("subtitle").toString(),
            QStringLiteral("1.0.0+1"));

  // Cleared, so the text read back can only come from this copy.
  QGuiApplication::clipboard()->clear();
  // Emits the button's clicked signal directly rather than simulating a pointer press.
  QMetaObject::invokeMethod(test::findItem(page, QStringLiteral("copyDiagnosticsButton")), "clicked");
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith(u"Kelv IPTV 1.0.0+1\n"));
  EXPECT_TRUE(copied.contains(u"] tag: problem 0\n"));
  EXPECT_TRUE(copied.contains(u"] tag: problem 19\n"));
  EXPECT_FALSE(copied.contains(u"just info"));
  auto* bar = page->findChild<QObject*>(QStringLiteral("diagnosticsCopied"));
  ASSERT_NE(bar, nullptr);
  // The confirmation bar opens asynchronously after the copy.
  EXPECT_TRUE(test::waitFor([&] { return bar->property("opened").toBool(); }));

  QTest::keyClick(&host.window, Qt::Key_Escape);
  EXPECT_TRUE(test::waitFor([&] { return page.isNull(); }));
}

// Long and many-line messages: each row is as tall as its text, so no time
// stamp lies over the next entry.
TEST_F(DiagnosticsTest, ProblemRowsStackWithoutOverlap) {
  const QString longText =
      QStringLiteral("request to http://example.invalid/a/very/long/path failed ").repeated(4);
  // Twelve entries: on odd passes the warning is the long text and on even passes it is "short i",
  // and every pass adds a three-line error.
  for (int i = 0; i < 6; ++i) {
    AppLogger::instance().warning(QStringLiteral("network"),
                                  i % 2 ? longText : QStringLiteral("short %1").arg(i));
    AppLogger::instance().error(QStringLiteral("player"), QStringLiteral("line one\nline two\nline three"));
  }
  PageHost host(&container);
  QPointer<QQuickItem> page = host.navigator.show(host.caller.get(), ToolsNavigator::Diagnostics);
  ASSERT_NE(page, nullptr);
  auto* rows = page->findChild<QObject*>(QStringLiteral("diagnosticsProblems"));
  ASSERT_NE(rows, nullptr);
  const auto stacked = [rows] { return problemsStacked(rows); };
  EXPECT_TRUE(test::waitFor(stacked));
  // Saved under screens next to the test binary for visual checks.
  host.window.grabWindow().save(QCoreApplication::applicationDirPath() +
                                QStringLiteral("/screens/diagnostics-problems.png"));
  // Narrower, the texts wrap onto more lines, so the rows must grow and still stack.
  host.window.resize(600, 800);
  EXPECT_TRUE(test::waitFor(stacked)) << "narrower, the texts wrap to more lines";
  QTest::keyClick(&host.window, Qt::Key_Escape);
  EXPECT_TRUE(test::waitFor([&] { return page.isNull(); }));
}

// Two refreshes of a stopped panel, then Diagnostics from the settings with
// the mouse: short entries, entries in other scripts, long and many-line
// ones, and one arriving while the page shows, each under the entry before
// it, in both languages and on a small window.
TEST_F(DiagnosticsTest, ProblemsOpenedFromTheSettingsStackWithoutOverlap) {
  const std::vector<std::vector<QString>> logs = {
      {QStringLiteral("refresh failed"), QStringLiteral("refresh failed")},
      {QString::fromUtf8("refresh failed \u2192 http://x \u2026 \u201cq\u201d"),
       QString::fromUtf8("\u5931\u8d25 \u0641\u0634\u0644 \u26a0")},
      {QStringLiteral("short"),
       QStringLiteral("request to http://example.invalid/a/very/long/path failed ").repeated(3),
       QStringLiteral("line one\nline two"), QStringLiteral("x")},
  };
  // The container, and so its database, lives through all twelve combinations of language, size
  // and log set.
  for (const char* language : {"en", "ar"}) {
    test::useLanguage(container, language);
    for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
      for (std::size_t log = 0; log < logs.size(); ++log) {
        const QString shot = QStringLiteral("diagnostics-problems-%1-%2-%3")
                                 .arg(QString::fromLatin1(language))
                                 .arg(size.width())
                                 .arg(log);
        SCOPED_TRACE(shot.toStdString());
        // Cleared on each pass, so the row count equals the size of this log set.
        AppLogger::instance().clear();
        for (const QString& message : logs[log])
          AppLogger::instance().warning(QStringLiteral("import"), message);
        // Opens the settings screen and reaches Diagnostics by clicking its row, as a user would.
        test::ScreenWindow screen(
            container, QStringLiteral("qrc:/qt/qml/Kelv/features/settings/presentation/SettingsScreen.qml"),
            {}, size);
        ASSERT_NE(screen.item, nullptr);
        ASSERT_TRUE(screen.click(QStringLiteral("diagnosticsRow")));
        QObject* rows = nullptr;
        // Waits until the problem list exists and has one row per logged message.
        KELV_WAIT_TRUE((rows = screen.find<QObject>(QStringLiteral("diagnosticsProblems"))) != nullptr &&
                       rows->property("count").toInt() == int(logs[log].size()));
        // Lets pending layout finish before the positions are measured.
        test::drainEvents();
        EXPECT_TRUE(problemsStacked(rows));
        // Another refresh fails while the page shows.
        AppLogger::instance().warning(QStringLiteral("import"), QStringLiteral("refresh failed again"));
        // The name joins the log index, language and width, so each pass adds a new playlist to
        // the shared database.
        addPlaylist("p" + std::to_string(log) + language + std::to_string(size.width()), std::nullopt);
        // The page picks up the new warning without being reopened.
        KELV_WAIT_TRUE(rows->property("count").toInt() == int(logs[log].size()) + 1);
        test::drainEvents();
        EXPECT_TRUE(problemsStacked(rows));
        screen.grab(shot);
        ASSERT_TRUE(screen.click(QStringLiteral("legalBackButton")));
      }
    }
  }
  test::useLanguage(container, "en");
}

// With the logger emptied in SetUp, the no-problems row shows instead of any list.
TEST_F(DiagnosticsTest, NoProblemsRow) {
  PageHost host(&container);
  QPointer<QQuickItem> page = host.navigator.show(host.caller.get(), ToolsNavigator::Diagnostics);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(test::waitFor(
      [&] { return test::findItem(page, QStringLiteral("diagnosticsNoProblems"))->isVisible(); }));
  QTest::keyClick(&host.window, Qt::Key_Escape);
  EXPECT_TRUE(test::waitFor([&] { return page.isNull(); }));
}

}  // namespace
}  // namespace kelv
