// The app's end: the shutdown steps and their order, every engine disposed by
// the last stage, the window closing and SIGTERM while a film plays, and quitting in
// the middle of an import.
#include "app/app_lifetime.h"
#include "app/providers.h"
#include "app/providers_stores.h"
#include "app/quit_signals.h"
#include "data/services/import_service_provider.h"
#include "data/services/playlist_import_service.h"
#include "domain/repositories/repository_providers.h"
#include "features/multiscreen/application/multi_screen_controller.h"
#include "features/player/application/player_providers.h"
#include "features/player/application/player_session_controller.h"
#include "features/profiles/application/active_profile.h"
#include "routing/router_provider.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/fake_media_player.h"
#include "support/fake_platform.h"
#include "support/loopback_http_server.h"
#include "support/memory_secret_store.h"
#include "support/temp_database.h"
#include "support/wait.h"

#include <QCoroTimer>
#include <QDir>
#include <QPointer>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <semaphore>

namespace kelv {
namespace {

using namespace std::chrono_literals;

class AppLifetimeTest : public ::testing::Test {
 protected:
  AppLifetimeTest() {
    QDir().mkpath(paths_.path() + QStringLiteral("/tmp"));
    data_.seed([](SQLite::Database& db) {
      test::seedPlaylist(db, {.id = "p1"});
      test::seedProfile(db, "me");
      test::seedMovie(db, {.id = "m1", .title = "Harbour Lights"});
      test::seedChannel(db, {.id = "old", .name = "Old Channel"});
    });
    auto container = std::make_unique<state::Container>(std::vector<state::Override>{
        appDatabaseProvider.overrideWithValue(data_.db), test::useTemporaryPaths(paths_),
        secretStoreProvider.overrideWithValue(
            std::shared_ptr<SecretStore>(std::make_shared<test::MemorySecretStore>())),
        routerProvider.overrideWithValue(std::make_shared<AppRouter>(
            QStringLiteral("/movies"), [](const QString&) { return std::optional<QString>(); })),
        mediaPlayerFactoryProvider.overrideWithValue(MediaPlayerFactory([this](const AppSettings&) {
          auto made = std::make_unique<test::FakeMediaPlayer>();
          engine_ = made.get();
          made_.emplace_back(made.get());
          return std::unique_ptr<MediaPlayerService>(std::move(made));
        }))});
    Profile me;
    me.id = "me";
    me.name = "Me";
    container->set(activeProfileProvider, std::optional<Profile>(me));
    lifetime_.adopt(std::move(container));
  }

  state::Container& container() { return *lifetime_.container(); }

  // Plays the film and lets it run to 40 s of 90 min.
  void playFilmTo40Seconds() {
    const auto movie = test::runTask(container().read(vodRepositoryProvider)->getMovie("m1"));
    ASSERT_TRUE(movie.has_value());
    test::runTask(container().notifier(playerSessionProvider).playMovie(*movie));
    ASSERT_NE(engine_, nullptr);
    engine_->report({.status = PlaybackStatus::playing, .position = 40s, .duration = 90min});
    KELV_WAIT_TRUE(container().read(playerSessionProvider).playerState.position >= 40s);
  }

  [[nodiscard]] std::int64_t resumeSeconds() {
    const auto entry = test::runTask(
        container().read(libraryRepositoryProvider)->getEntry("me", {ContentType::movie, "m1"}));
    return entry ? entry->positionSeconds : -1;
  }

  [[nodiscard]] QStringList importFolders() const {
    return QDir(paths_.path() + QStringLiteral("/tmp"))
        .entryList({QStringLiteral("quorvanta_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
  }

  [[nodiscard]] std::vector<std::string> channelIds() {
    std::vector<std::string> ids;
    data_.seed([&ids](SQLite::Database& db) {
      SQLite::Statement query(db, "SELECT id FROM channels ORDER BY id");
      while (query.executeStep()) ids.push_back(query.getColumn(0).getString());
    });
    return ids;
  }

  QTemporaryDir paths_;
  test::TempDatabase data_;
  test::FakeMediaPlayer* engine_ = nullptr;
  std::vector<QPointer<test::FakeMediaPlayer>> made_;
  AppLifetime lifetime_;
};

TEST_F(AppLifetimeTest, StepsRunStageByStageAndNoStepHoldsTheRest) {
  // GIVEN steps registered in no particular order: one fails, one outlives its deadline.
  QStringList ran;
  // Started now and restarted at 0 to let the late step go on: a timer is
  // awaited only while it runs.
  QTimer late;
  late.setSingleShot(true);
  late.start(24h);
  const auto step = [&ran](const char* name, ShutdownStage stage) {
    return ShutdownStep{QString::fromUtf8(name), stage, [&ran, name](state::Container&) -> QCoro::Task<void> {
                          ran << QString::fromUtf8(name);
                          co_return;
                        }};
  };
  std::vector<ShutdownStep> steps{
      step("engines", ShutdownStage::releaseEngines),
      {QStringLiteral("stuck"), ShutdownStage::stopWork,
       [&ran, &late](state::Container&) {
         // What it needs after its deadline is in its frame: the steps (and
         // a lambda's captures) are gone by then.
         return [](QStringList* ran, QTimer* late) -> QCoro::Task<void> {
           *ran << QStringLiteral("stuck");
           co_await *late;
           *ran << QStringLiteral("stuck went on");
         }(&ran, &late);
       },
       1ms},
      step("drain", ShutdownStage::drainWrites),
      {QStringLiteral("save"), ShutdownStage::saveState,
       [&ran](state::Container&) -> QCoro::Task<void> {
         ran << QStringLiteral("save");
         throw std::runtime_error("broken");
         co_return;
       }},
  };

  // WHEN they run.
  test::runTask(AppLifetime::run(AppLifetime::bind(std::move(steps), container())));

  // THEN by stage; the failure and the step past its deadline let the next run.
  EXPECT_EQ(ran, (QStringList{QStringLiteral("save"), QStringLiteral("stuck"), QStringLiteral("drain"),
                              QStringLiteral("engines")}));
  // AND the late step was left running, not ended: it goes on once what it awaits comes.
  late.start(0);
  KELV_WAIT_TRUE(ran.contains(QStringLiteral("stuck went on")));
}

TEST_F(AppLifetimeTest, TheLastStepEndsTheFilmsEngineAndEveryTilesEngine) {
  // GIVEN a film playing and the multi-screen page open with two tiles.
  playFilmTo40Seconds();
  const auto page = container().listen(multiScreenControllerProvider, [] {});
  auto& tiles = container().notifier(multiScreenControllerProvider);
  for (int index : {0, 1}) {
    Channel channel;
    channel.id = "old";
    channel.name = "Old Channel";
    channel.streamUrl = "http://127.0.0.1/live/old.ts";
    test::runTask(tiles.assignChannel(index, channel));
  }
  ASSERT_EQ(made_.size(), 3u);
  ASSERT_NE(tiles.playerAt(1), nullptr);

  // WHEN the steps run up to the drain of the writer: every engine still plays.
  std::vector<AppLifetime::Step> last;
  for (auto& step : AppLifetime::shutdownSteps(container())) {
    if (step.stage == ShutdownStage::releaseEngines) {
      last.push_back(std::move(step));
    } else {
      test::runTask(step.run());
    }
  }
  for (const auto& engine : made_) {
    ASSERT_FALSE(engine.isNull());
    EXPECT_FALSE(engine->disposed);
  }

  // THEN the last stage disposes and destroys all three, with no event loop left to do it later.
  int destroyed = 0;
  for (const auto& engine : made_)
    QObject::connect(engine, &QObject::destroyed, [&destroyed] { ++destroyed; });
  test::runTask(AppLifetime::run(std::move(last)));
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(tiles.playerAt(0), nullptr);
  EXPECT_EQ(tiles.playerAt(1), nullptr);
}

TEST_F(AppLifetimeTest, ClosingTheWindowWhileAFilmPlaysKeepsItsResumePoint) {
  playFilmTo40Seconds();
  QSignalSpy finished(&lifetime_, &AppLifetime::finished);
  QQuickWindow window;
  lifetime_.quitOnClose(window);
  window.show();
  window.close();
  KELV_WAIT_TRUE(finished.count() == 1);
  EXPECT_EQ(resumeSeconds(), 40);
  EXPECT_TRUE(lifetime_.quitting());
}

TEST_F(AppLifetimeTest, SigtermWhileAFilmPlaysKeepsItsResumePoint) {
  const QuitSignals quitSignals(lifetime_);
  playFilmTo40Seconds();
  QSignalSpy finished(&lifetime_, &AppLifetime::finished);
  ASSERT_EQ(std::raise(SIGTERM), 0);
  KELV_WAIT_TRUE(finished.count() == 1);
  EXPECT_EQ(resumeSeconds(), 40);
}

TEST_F(AppLifetimeTest, QuittingDuringADownloadLeavesTheCatalogueAndNoFolder) {
  auto server = std::make_unique<test::LoopbackHttpServer>();
  test::LoopbackResponse stalled = test::LoopbackResponse::ok("#EXTM3U\n#EXTINF:-1,New\nhttp://s/new\n");
  stalled.stallAfter = 10;
  server->route("/list.m3u", stalled);
  Playlist playlist;
  playlist.id = "p1";
  playlist.name = "Playlist";
  playlist.sourceType = PlaylistSourceType::m3uUrl;
  playlist.url = server->url(QStringLiteral("/list.m3u")).toString().toStdString();
  auto import = container().read(playlistImportServiceProvider)->import(playlist);
  KELV_WAIT_TRUE(!importFolders().isEmpty());

  QSignalSpy finished(&lifetime_, &AppLifetime::finished);
  lifetime_.quit();
  KELV_WAIT_TRUE(finished.count() == 1);
  EXPECT_EQ(importFolders(), QStringList());
  EXPECT_EQ(channelIds(), (std::vector<std::string>{"old"}));
  server.reset();  // the download ends in an error
  EXPECT_THROW(test::runTask(std::move(import)), std::exception);
}

TEST_F(AppLifetimeTest, QuittingBeforeTheCatalogueWriteLeavesTheOldCatalogue) {
  QTemporaryDir files;
  const QString path = files.filePath(QStringLiteral("list.m3u"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#EXTM3U\n#EXTINF:-1,New\nhttp://s/new\n");
  }
  Playlist playlist;
  playlist.id = "p1";
  playlist.name = "Playlist";
  playlist.sourceType = PlaylistSourceType::m3uFile;
  playlist.url = path.toStdString();
  // GIVEN the writer busy, so the import's write waits in the queue
  std::binary_semaphore held{0};
  auto hold = [&held](SQLite::Database&) { held.acquire(); };
  auto busy = data_.db->write(std::move(hold));
  auto import = container().read(playlistImportServiceProvider)->import(playlist);
  // WHEN the app quits before that write runs
  QSignalSpy finished(&lifetime_, &AppLifetime::finished);
  lifetime_.quit();
  held.release();
  // THEN the write rolls back
  KELV_WAIT_TRUE(finished.count() == 1);
  test::runTask(std::move(busy));
  EXPECT_THROW(test::runTask(std::move(import)), std::exception);
  EXPECT_EQ(channelIds(), (std::vector<std::string>{"old"}));
}

}  // namespace
}  // namespace kelv
