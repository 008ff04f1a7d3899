#include "features/announcements/application/announcements_controller.h"
#include "app/providers_stores.h"
#include "features/announcements/application/announcement_providers.h"
#include "features/settings/application/settings_controller.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/loopback_http_server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace kelv {
namespace {

using Json = nlohmann::ordered_json;
using test::LoopbackResponse;

std::string isoIn(std::chrono::hours offset) { return formatIsoUtc(utcNow() + offset); }

Json item(std::int64_t id, std::optional<std::chrono::hours> expiresIn = std::nullopt,
          const char* kind = "inapp") {
  Json json = {{"id", id},
               {"title", "News " + std::to_string(id)},
               {"kind", kind},
               {"createdAt", isoIn(std::chrono::hours(-1))}};
  if (expiresIn) json["expiresAt"] = isoIn(*expiresIn);
  return json;
}

std::vector<std::int64_t> idsOf(const std::vector<Announcement>& items) {
  std::vector<std::int64_t> ids;
  for (const auto& a : items) ids.push_back(a.id);
  return ids;
}

class RecordingNotifier final : public NoopSystemNotifier {
 public:
  QCoro::Task<bool> requestPermission() override {
    ++permissionRequests;
    co_return false;
  }
  int permissionRequests = 0;
};

// One app run over a settings store that outlives it, fetching from the loopback server.
struct AppRun {
  AppRun(const QTemporaryDir& dir, std::shared_ptr<SettingsStore> settings,
         const test::LoopbackHttpServer& server, QString locale = "nl_NL")
      : notifier(std::make_shared<RecordingNotifier>()),
        container(std::make_unique<state::Container>(std::vector<state::Override>{
            test::useTemporaryPaths(dir),
            settingsStoreProvider.overrideWithValue(std::move(settings)),
            announcementSourceProvider.overrideWithValue(std::make_shared<HttpAnnouncementSource>(
                server.url(QStringLiteral("/")).toString().toStdString(), "token")),
            systemNotifierProvider.overrideWithValue(notifier),
            announcementsProvider.overrideWith([locale](state::Ref& ref) {
              return std::make_unique<AnnouncementsController>(ref, utcNow, locale);
            }),
        })) {}

  AnnouncementsController& controller() { return container->notifier(announcementsProvider); }
  const AnnouncementsState& state() { return container->read(announcementsProvider); }

  std::shared_ptr<RecordingNotifier> notifier;
  std::unique_ptr<state::Container> container;
};

class AnnouncementsControllerTest : public ::testing::Test {
 protected:
  void serve(const Json& document) {
    server.route("/index.php",
                 LoopbackResponse::ok(QByteArray::fromStdString(document.dump()), "application/json"));
  }
  Json stored(const char* key) { return Json::parse(settings->readRaw(key).value_or("null")); }
  QString statePath() const { return dir.path() + QStringLiteral("/support/announcements_state.json"); }

  QTemporaryDir dir;
  test::LoopbackHttpServer server;
  std::shared_ptr<SettingsStore> settings = SettingsStore::inMemory();
};

TEST_F(AnnouncementsControllerTest, RefreshKeepsTheNewestUnexpiredAndCachesThem) {
  Json items = Json::array();
  for (int id = 1; id <= 30; ++id)
    items.push_back(item(id, id >= 28 ? std::optional(std::chrono::hours(-1)) : std::nullopt));
  serve({{"items", items}});
  AppRun run(dir, settings, server);
  test::runTask(run.controller().refresh());

  std::vector<std::int64_t> expected;
  for (int id = 27; id >= 3; --id) expected.push_back(id);
  EXPECT_EQ(idsOf(run.state().items), expected);
  EXPECT_FALSE(run.state().loading);
  EXPECT_EQ(idsOf(Announcement::listFromJson(stored(AnnouncementsController::kCacheKey))), expected);

  const QUrlQuery query(QString::fromLatin1(server.requests().at(0).query));
  EXPECT_EQ(query.queryItemValue("lang"), "nl");
  EXPECT_EQ(query.queryItemValue("tier"), kDefaultAnnouncementAudience);
  EXPECT_EQ(query.queryItemValue("deviceId").toStdString(), settings->readRaw("install_id"));
}

TEST_F(AnnouncementsControllerTest, AnEmptyListReplacesTheItemsAndAFailureKeepsThem) {
  server.routeSequence("/index.php",
                       {LoopbackResponse::ok(QByteArray::fromStdString(Json::array({item(1)}).dump())),
                        LoopbackResponse::withStatus(500), LoopbackResponse::ok("[]")});
  AppRun run(dir, settings, server);
  test::runTask(run.controller().refresh());
  test::runTask(run.controller().refresh());
  EXPECT_EQ(idsOf(run.state().items), std::vector<std::int64_t>{1});
  EXPECT_EQ(idsOf(Announcement::listFromJson(stored(AnnouncementsController::kCacheKey))),
            std::vector<std::int64_t>{1});
  EXPECT_FALSE(run.state().loading);

  test::runTask(run.controller().refresh());
  EXPECT_TRUE(run.state().items.empty());
  EXPECT_EQ(stored(AnnouncementsController::kCacheKey), Json::array());
}

TEST_F(AnnouncementsControllerTest, TheCacheIsRestoredWithoutWhatExpiredSince) {
  settings->writeRaw(
      AnnouncementsController::kCacheKey,
      Json::array({item(5), item(4, std::chrono::hours(-2)), item(3, std::chrono::hours(2))}).dump());
  AppRun run(dir, settings, server);
  EXPECT_EQ(idsOf(run.state().items), (std::vector<std::int64_t>{5, 3}));
  EXPECT_TRUE(run.state().sourceAvailable);
}

TEST_F(AnnouncementsControllerTest, UnreadableStoredValuesStartEmpty) {
  settings->writeRaw(AnnouncementsController::kCacheKey, "{broken");
  settings->writeRaw(AnnouncementsController::kReadKey, R"({"ids":[1]})");
  settings->writeRaw(AnnouncementsController::kPoppedKey, R"([4, "5", 6.7, null])");
  AppRun run(dir, settings, server);
  EXPECT_TRUE(run.state().items.empty());
  EXPECT_TRUE(run.state().readIds.empty());
  EXPECT_EQ(run.state().poppedIds, (std::set<std::int64_t>{4, 6}));
}

TEST_F(AnnouncementsControllerTest, MarkReadWritesOnlyNewIdsAndMarkPoppedAlways) {
  AppRun run(dir, settings, server);
  run.controller().markRead(4);
  run.controller().markPopped(4);
  EXPECT_EQ(stored(AnnouncementsController::kReadKey), Json::array({4}));
  settings->writeRaw(AnnouncementsController::kReadKey, "sentinel");
  settings->writeRaw(AnnouncementsController::kPoppedKey, "sentinel");

  run.controller().markRead(4);
  run.controller().markPopped(4);
  EXPECT_EQ(settings->readRaw(AnnouncementsController::kReadKey), "sentinel");
  EXPECT_EQ(stored(AnnouncementsController::kPoppedKey), Json::array({4}));
}

TEST_F(AnnouncementsControllerTest, OnlyTheLargestReadIdsSurviveARestart) {
  {
    AppRun run(dir, settings, server);
    for (int id = 1; id <= 200; ++id) run.controller().markRead(id);
    EXPECT_EQ(run.state().readIds.size(), 200u);
    const Json saved = stored(AnnouncementsController::kReadKey);
    ASSERT_EQ(saved.size(), 150u);
    EXPECT_EQ(saved.front(), 200);
    EXPECT_EQ(saved.back(), 51);
  }
  AppRun restarted(dir, settings, server);
  EXPECT_EQ(restarted.state().readIds.count(50), 0u);
  EXPECT_EQ(restarted.state().readIds.count(51), 1u);
}

TEST_F(AnnouncementsControllerTest, MarkAllReadCoversEveryItem) {
  serve(Json::array({item(1), item(2)}));
  AppRun run(dir, settings, server);
  test::runTask(run.controller().refresh());
  EXPECT_EQ(run.state().unreadCount(), 2);
  run.controller().markAllRead();
  EXPECT_EQ(run.state().unreadCount(), 0);
  EXPECT_EQ(stored(AnnouncementsController::kReadKey), Json::array({2, 1}));
}

TEST_F(AnnouncementsControllerTest, ARefreshDuringAFetchIsDropped) {
  LoopbackResponse slow = LoopbackResponse::ok("[]");
  slow.delay = std::chrono::milliseconds(200);
  server.route("/index.php", slow);
  AppRun run(dir, settings, server);
  auto first = run.controller().refresh();
  EXPECT_TRUE(run.state().loading);
  test::runTask(run.controller().refresh());
  test::runTask(std::move(first));
  EXPECT_EQ(server.hits("/index.php"), 1);
}

TEST_F(AnnouncementsControllerTest, StartRunsOnceAndRecordsTheAudience) {
  serve(Json::array());
  AppRun run(dir, settings, server);
  test::runTask(run.controller().start());
  test::runTask(run.controller().start());
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.hits("/index.php") == 1; }, 5000));
  test::drainEvents();
  EXPECT_EQ(server.hits("/index.php"), 1);
  EXPECT_TRUE(run.controller().polling());

  ASSERT_TRUE(run.container->read(notifiedStoreProvider));
  const NotifiedState written = NotifiedStore(statePath()).read();
  EXPECT_EQ(written.lang, "nl");
  EXPECT_EQ(written.tier, kDefaultAnnouncementAudience);
  EXPECT_TRUE(written.enabled);
  EXPECT_EQ(written.deviceId, settings->readRaw("install_id"));
  EXPECT_TRUE(written.since);

  run.container->set(announcementAudienceProvider, std::string("premium"));
  EXPECT_EQ(NotifiedStore(statePath()).read().tier, "premium");
  EXPECT_EQ(NotifiedStore(statePath()).read().since, written.since);
}

TEST_F(AnnouncementsControllerTest, WithoutASourceNothingStarts) {
  state::Container container({test::useTemporaryPaths(dir), settingsStoreProvider.overrideWithValue(settings),
                              announcementSourceProvider.overrideWithValue(nullptr)});
  auto& controller = container.notifier(announcementsProvider);
  EXPECT_FALSE(container.read(announcementsProvider).sourceAvailable);
  test::runTask(controller.start());
  test::runTask(controller.refresh());
  EXPECT_FALSE(controller.polling());
  EXPECT_FALSE(container.read(notifiedStoreProvider));
  EXPECT_FALSE(QFile::exists(statePath()));
}

TEST_F(AnnouncementsControllerTest, SwitchingNotificationsFollowsIntoTheStateFile) {
  serve(Json::array());
  AppRun run(dir, settings, server);
  test::runTask(run.controller().start());

  test::runTask(run.controller().setNotificationsEnabled(false));
  EXPECT_FALSE(run.container->read(settingsProvider).notificationsEnabled);
  EXPECT_FALSE(NotifiedStore(statePath()).read().enabled);
  EXPECT_EQ(run.notifier->permissionRequests, 0);

  test::runTask(run.controller().setNotificationsEnabled(true));
  EXPECT_TRUE(NotifiedStore(statePath()).read().enabled);
  EXPECT_EQ(run.notifier->permissionRequests, 1);
}

TEST(AnnouncementLanguageTest, TheAppLanguageOrTheSystemsIsSent) {
  EXPECT_EQ(AnnouncementsController::languageCode(AppLanguage::system, "nl_NL"), "nl");
  EXPECT_EQ(AnnouncementsController::languageCode(AppLanguage::system, "pt-BR"), "pt");
  EXPECT_EQ(AnnouncementsController::languageCode(AppLanguage::system, ""), "en");
  EXPECT_EQ(AnnouncementsController::languageCode(AppLanguage::korean, "nl_NL"), "ko");
}

}  // namespace
}  // namespace kelv
