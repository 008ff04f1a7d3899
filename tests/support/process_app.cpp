#include "support/process_app.h"

#include "app/providers.h"
#include "app/providers_stores.h"
#include "features/guide/application/guide_providers.h"
#include "support/fake_platform.h"

#include <QDir>

namespace kelv::test {

namespace {

std::unique_ptr<ProcessApp> g_app;

}  // namespace

ProcessApp::ProcessApp() {
  QDir().mkpath(scratch.filePath(QStringLiteral("support")));
  QDir().mkpath(scratch.filePath(QStringLiteral("tmp")));
  container = std::make_unique<state::Container>(std::vector<state::Override>{
      appDatabaseProvider.overrideWithValue(data.db),
      secretStoreProvider.overrideWithValue(std::shared_ptr<SecretStore>(secrets)),
      useTemporaryPaths(scratch),
      // The guide stands at the program's start: a page opened after the hour
      // turns shows the window the test's programmes were laid out for.
      guideClockProvider.overrideWithValue(UtcClock([start = utcNow()] { return start; }))});
}

void ProcessAppEnvironment::SetUp() { g_app = std::make_unique<ProcessApp>(); }

void ProcessAppEnvironment::TearDown() { g_app.reset(); }

ProcessApp& processApp() {
  Q_ASSERT(g_app);
  return *g_app;
}

}  // namespace kelv::test
