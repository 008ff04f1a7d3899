#include "support/process_app.h"

#include "app/providers.h"
#include "app/providers_stores.h"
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
      useTemporaryPaths(scratch)});
}

void ProcessAppEnvironment::SetUp() { g_app = std::make_unique<ProcessApp>(); }

void ProcessAppEnvironment::TearDown() { g_app.reset(); }

ProcessApp& processApp() {
  Q_ASSERT(g_app);
  return *g_app;
}

}  // namespace kelv::test
