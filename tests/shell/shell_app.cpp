#include "shell_app.h"

#include "core/logging/app_logger.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "features/profiles/application/active_profile.h"
#include "l10n/l10n.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"

namespace kelv::test {
namespace {

ShellApp* g_app = nullptr;

class ShellEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    // The failed requests are the broken artwork some tests serve; any other
    // warning stands for a fault.
    for (const auto& e : AppLogger::instance().recentErrors()) {
      qWarning().noquote() << e.toString();
      if (e.tag != QStringLiteral("http")) ADD_FAILURE() << "logged: " << e.toString().toStdString();
    }
    delete g_app;
    g_app = nullptr;
  }
};

// Tests open the player route without its page, which would stop the session
// when left: each test's playback is stopped here instead, or it would go on
// saving its position every ten seconds under whatever profile a later test
// makes active.
class LeaveThePlayer : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (!g_app || !g_app->container->exists(playerSessionProvider)) return;
    if (g_app->container->read(playerSessionProvider).nowPlaying) {
      runTask(g_app->container->notifier(playerSessionProvider).stop());
    }
  }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);
[[maybe_unused]] const bool kLeavesThePlayer = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new LeaveThePlayer);
  return true;
}();

}  // namespace

void ShellApp::seedCatalogue() {
  data.seed([](SQLite::Database& db) {
    seedPlaylist(db, {.id = "p1"});
    seedProfile(db, "me");
    seedCategory(db, {.id = "news", .name = "News", .sortIndex = 1});
    seedCategory(db, {.id = "sport", .name = "Sport", .sortIndex = 2});
    seedChannel(db, {.id = "n1", .name = "Alpha", .categoryId = "news", .number = 1});
    seedChannel(db, {.id = "n2", .name = "Bravo", .categoryId = "news", .number = 2});
    seedChannel(db, {.id = "n3", .name = "Charlie", .categoryId = "news", .number = 3});
    seedChannel(db, {.id = "s1", .name = "Delta", .categoryId = "sport", .number = 4});
  });
}

void ShellApp::signIn(std::optional<std::string> category) {
  L10n::setCurrentLanguage(QStringLiteral("en"));
  Profile me;
  me.id = "me";
  me.name = "Me";
  container->set(activeProfileProvider, std::optional<Profile>(me));
  container->set(selectedLiveCategoryProvider, std::move(category));
}

std::unique_ptr<ScreenWindow> ShellApp::show(std::string_view language, QSize size) {
  useLanguage(*container, language);
  router().go(QStringLiteral("/home"));
  auto screen = std::make_unique<ScreenWindow>(
      *container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), QVariantMap{}, size);
  screen->window.requestActivate();
  if (!QTest::qWaitForWindowActive(&screen->window)) return nullptr;
  return screen;
}

ShellApp& shellApp() {
  if (!g_app) g_app = new ShellApp;
  return *g_app;
}

}  // namespace kelv::test
