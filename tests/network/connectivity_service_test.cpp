#include "core/network/connectivity_service.h"
#include "core/network/connectivity_providers.h"
#include "core/platform/platform_providers.h"
#include "support/coro_test.h"
#include "support/fake_connectivity_monitor.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace kelv {
namespace {

using platform::ConnectionKind;
using test::FakeConnectivityMonitor;

QList<NetworkStatus> emitted(const QSignalSpy& spy) {
  QList<NetworkStatus> values;
  for (const auto& arguments : spy) values << arguments.at(0).value<NetworkStatus>();
  return values;
}

TEST(ConnectivityService, DerivesOnlineFromAnyRealConnection) {
  const struct {
    QList<ConnectionKind> kinds;
    NetworkStatus expected;
  } cases[] = {
      {{}, NetworkStatus::offline},
      {{ConnectionKind::none}, NetworkStatus::offline},
      {{ConnectionKind::none, ConnectionKind::none}, NetworkStatus::offline},
      {{ConnectionKind::none, ConnectionKind::wifi}, NetworkStatus::online},
      {{ConnectionKind::ethernet}, NetworkStatus::online},
      {{ConnectionKind::vpn}, NetworkStatus::online},
  };
  for (const auto& c : cases) EXPECT_EQ(ConnectivityService::deriveStatus(c.kinds), c.expected);
}

TEST(ConnectivityService, MachineWithoutNetworkIsOnlineUntilTheFirstAnswerThenOfflineOnce) {
  auto monitor = std::make_shared<FakeConnectivityMonitor>();
  monitor->initial = QList<ConnectionKind>{ConnectionKind::none};
  monitor->holdCheck = true;
  ConnectivityService service(monitor);
  QSignalSpy spy(&service, &ConnectivityService::changed);

  test::drainEvents();
  EXPECT_EQ(service.status(), NetworkStatus::online);

  monitor->releaseCheck();
  test::drainEvents();
  EXPECT_EQ(service.status(), NetworkStatus::offline);
  EXPECT_EQ(emitted(spy), QList<NetworkStatus>{NetworkStatus::offline});
  EXPECT_EQ(monitor->startCalls, 1);
}

TEST(ConnectivityService, EqualReportsAndEqualStatusesEmitNothing) {
  auto monitor = std::make_shared<FakeConnectivityMonitor>();
  monitor->initial = QList<ConnectionKind>{ConnectionKind::wifi};
  ConnectivityService service(monitor);
  QSignalSpy spy(&service, &ConnectivityService::changed);
  test::drainEvents();

  monitor->report({ConnectionKind::wifi});
  monitor->report({ConnectionKind::none});
  EXPECT_EQ(service.status(), NetworkStatus::offline);
  EXPECT_TRUE(spy.isEmpty()) << "listeners hear of it later, not inside the report";
  monitor->report({ConnectionKind::none});
  monitor->report({});
  monitor->report({ConnectionKind::none, ConnectionKind::ethernet});
  test::drainEvents();

  EXPECT_EQ(emitted(spy), (QList<NetworkStatus>{NetworkStatus::offline, NetworkStatus::online}));
}

TEST(ConnectivityService, FailedFirstQueryOrMissingPlatformKeepsOnline) {
  auto failing = std::make_shared<FakeConnectivityMonitor>();
  ConnectivityService withFailingQuery(failing);
  ConnectivityService withoutPlatform(nullptr);
  QSignalSpy spy(&withFailingQuery, &ConnectivityService::changed);
  test::drainEvents();

  EXPECT_EQ(withFailingQuery.status(), NetworkStatus::online);
  EXPECT_EQ(withoutPlatform.status(), NetworkStatus::online);
  EXPECT_TRUE(spy.isEmpty());
}

TEST(ConnectivityService, NothingIsEmittedAfterDispose) {
  auto monitor = std::make_shared<FakeConnectivityMonitor>();
  ConnectivityService service(monitor);
  QSignalSpy spy(&service, &ConnectivityService::changed);

  monitor->report({ConnectionKind::none});
  service.dispose();
  monitor->report({ConnectionKind::wifi});
  test::drainEvents();

  EXPECT_TRUE(spy.isEmpty());
}

TEST(ConnectivityProviders, NetworkStatusHasNoValueUntilTheFirstChange) {
  auto monitor = std::make_shared<FakeConnectivityMonitor>();
  {
    state::Container container({connectivityMonitorProvider.overrideWithValue(monitor)});
    auto subscription = container.listen(networkStatusProvider, [] {});
    EXPECT_FALSE(container.read(networkStatusProvider).hasValue());
    EXPECT_EQ(container.read(connectivityProvider), container.read(connectivityProvider));

    monitor->report({ConnectionKind::none});
    test::drainEvents();

    ASSERT_TRUE(container.read(networkStatusProvider).hasValue());
    EXPECT_EQ(container.read(networkStatusProvider).value(), NetworkStatus::offline);
    EXPECT_EQ(container.read(connectivityProvider)->status(), NetworkStatus::offline);
  }
}

}  // namespace
}  // namespace kelv
