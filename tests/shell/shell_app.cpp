#include "shell_app.h"

#include "core/logging/app_logger.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "features/profiles/application/active_profile.h"
#include "l10n/l10n.h"
#include "support/catalogue_seed.h"

namespace kelv::test {
namespace {

ShellApp* g_app = nullptr;

class ShellEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    for (const auto& e : AppLogger::instance().recentErrors()) qWarning().noquote() << e.toString();
    delete g_app;
    g_app = nullptr;
  }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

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

ShellApp& shellApp() {
  if (!g_app) g_app = new ShellApp;
  return *g_app;
}

}  // namespace kelv::test
