// The host's services reach the container it is given and go with it; a
// service the host did not register leaves its provider empty, and its
// readers fall back as they would on a platform without it.
#include "app/providers_stores.h"
#include "core/platform/connectivity_monitor.h"
#include "core/platform/screens.h"
#include "core/platform/secure_storage.h"
#include "core/platform/window_manager.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/fake_wake_lock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelv {
namespace {

TEST(PlatformProviders, TheHostsServicesLiveInTheContainerAndGoWithIt) {
  QTemporaryDir dir;
  platform::HostServices services;
  services.paths = test::temporaryPaths(dir);
  services.wakeLock = std::make_shared<test::FakeWakeLock>();
  const std::weak_ptr<platform::PathService> paths = services.paths;
  const std::weak_ptr<platform::WakeLock> wakeLock = services.wakeLock;
  {
    state::Container container(services.takeOverrides());
    EXPECT_EQ(services.paths, nullptr) << "handed over to the container";
    EXPECT_EQ(services.wakeLock, nullptr);
    EXPECT_EQ(container.read(pathServiceProvider), paths.lock());
    EXPECT_EQ(container.read(wakeLockProvider), wakeLock.lock());
    EXPECT_EQ(container.read(secureStorageProvider), nullptr);
    EXPECT_EQ(container.read(connectivityMonitorProvider), nullptr);
    EXPECT_EQ(container.read(screensProvider), nullptr);
    EXPECT_EQ(container.read(windowManagerProvider), nullptr);

    // No secure storage: secrets stay in memory, and the store says so.
    const auto secrets = container.read(secretStoreProvider);
    EXPECT_FALSE(test::runTask(secrets->checkPersistent()));
    test::runTask(secrets->write("k", "v"));
    EXPECT_EQ(test::runTask(secrets->read("k")), std::optional<std::string>("v"));
  }
  EXPECT_TRUE(paths.expired()) << "the container was the last owner";
  EXPECT_TRUE(wakeLock.expired());
}

}  // namespace
}  // namespace kelv
