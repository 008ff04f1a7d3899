#include "core/state/providers.h"
#include "core/state/watched_future.h"
#include "support/coro_test.h"
#include "support/wait.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QPromise>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace kelv::state {
namespace {

int g_builds = 0;

const Provider<int> baseProvider{"base", [](Ref&) { return 1; }};
const StateProvider<int> counterProvider{"counter", [](Ref&) { return 0; }};
const Provider<int> doubledProvider{"doubled", [](Ref& ref) {
                                      ++g_builds;
                                      return ref.watch(counterProvider) * 2;
                                    }};
const Provider<std::shared_ptr<int>> objectProvider{"object", [](Ref&) { return std::make_shared<int>(7); }};
const Provider<int> autoProvider{"auto",
                                 [](Ref& ref) {
                                   ++g_builds;
                                   ref.onDispose([] { --g_builds; });
                                   return 5;
                                 },
                                 /*autoDispose=*/true};
const Family<Provider<QString>, QString> greetingFamily{
    "greeting", [](Ref&, const QString& name) { return QStringLiteral("hi ") + name; }};
const FutureProvider<int> asyncProvider{"async", [](Ref& ref) -> QCoro::Task<int> {
                                          const int factor = ref.watch(counterProvider);
                                          QTimer timer;
                                          timer.setSingleShot(true);
                                          timer.start(5);
                                          co_await timer;
                                          if (factor < 0) throw std::runtime_error("negative");
                                          co_return 10 + factor;
                                        }};

// Settles without suspending, as a read on the UI thread's connection does.
const FutureProvider<int> immediateProvider{
    "immediate", [](Ref& ref) -> QCoro::Task<int> { co_return ref.watch(counterProvider) + 1; }};
const FutureProvider<int> dependentProvider{"dependent", [](Ref& ref) -> QCoro::Task<int> {
                                              const auto& inner = ref.watch(immediateProvider);
                                              co_return inner.hasValue() ? inner.value() * 100 : -1;
                                            }};

// Settles when the test opens the gate of the counter value it was built
// for, as a read on a reader thread does when it finishes.
std::map<int, std::shared_ptr<QPromise<void>>> g_gates;
const FutureProvider<int> gatedProvider{"gated", [](Ref& ref) -> QCoro::Task<int> {
                                          const int key = ref.watch(counterProvider);
                                          auto& gate = g_gates[key];
                                          if (!gate) {
                                            gate = std::make_shared<QPromise<void>>();
                                            gate->start();
                                          }
                                          auto opened = gate->future();
                                          co_await opened;
                                          co_return key;
                                        }};

// Two reads that finish at different times, and a value built from both.
std::map<std::string, int> g_loads;
QCoro::Task<int> slowRead(std::string name, int ms, int value) {
  ++g_loads[name];
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(ms);
  co_await timer;
  co_return value;
}
const FutureProvider<int> fastReadProvider{"fastRead", [](Ref&) { return slowRead("fast", 2, 1); },
                                           /*autoDispose=*/true};
const FutureProvider<int> slowReadProvider{"slowRead", [](Ref&) { return slowRead("slow", 30, 2); },
                                           /*autoDispose=*/true};
const FutureProvider<int> sumProvider{"sum",
                                      [](Ref& ref) -> QCoro::Task<int> {
                                        ++g_loads["sum"];
                                        auto fast = watchedFuture(ref, fastReadProvider);
                                        auto slow = watchedFuture(ref, slowReadProvider);
                                        const int a = co_await std::move(fast);
                                        const int b = co_await std::move(slow);
                                        co_return a + b;
                                      },
                                      /*autoDispose=*/true};

// Reads again once its gate opens, as a factory does after a read on a
// reader thread; records whether that second read was refused.
std::shared_ptr<QPromise<void>> g_lateGate;
bool g_lateReadRefused = false;
const FutureProvider<int> lateReadProvider{"lateRead", [](Ref& ref) -> QCoro::Task<int> {
                                             auto opened = g_lateGate->future();
                                             co_await opened;
                                             try {
                                               co_return ref.read(baseProvider);
                                             } catch (const Abandoned&) {
                                               g_lateReadRefused = true;
                                               throw;
                                             }
                                           }};

class Counter : public Notifier<int> {
 public:
  explicit Counter(Ref& ref) : Notifier(ref, 0) {}
  void increment() { setState(state() + 1); }
};
const NotifierProvider<Counter> notifierProvider{"notifier",
                                                 [](Ref& ref) { return std::make_unique<Counter>(ref); }};

TEST(ContainerTest, ReadsReturnTheSameCachedObject) {
  Container c;
  EXPECT_EQ(c.read(objectProvider).get(), c.read(objectProvider).get());
  EXPECT_EQ(c.read(baseProvider), 1);
}

TEST(ContainerTest, OverrideReplacesTheFactory) {
  Container c({baseProvider.overrideWithValue(42)});
  EXPECT_EQ(c.read(baseProvider), 42);
}

TEST(ContainerTest, WatchRebuildsDependantsAndNotifiesListeners) {
  Container c;
  g_builds = 0;
  int notified = 0;
  auto sub = c.listen(doubledProvider, [&] { ++notified; });
  EXPECT_EQ(c.read(doubledProvider), 0);
  c.set(counterProvider, 3);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(c.read(doubledProvider), 6);
  EXPECT_EQ(g_builds, 2);
}

TEST(ContainerTest, InvalidateCreatesTheValueAgain) {
  Container c;
  auto first = c.read(objectProvider);
  c.invalidate(objectProvider);
  EXPECT_NE(first.get(), c.read(objectProvider).get());
}

TEST(ContainerTest, FamilyKeepsOneProviderPerArgument) {
  Container c;
  EXPECT_EQ(&greetingFamily(QStringLiteral("a")), &greetingFamily(QStringLiteral("a")));
  EXPECT_EQ(c.read(greetingFamily(QStringLiteral("b"))), QStringLiteral("hi b"));
}

TEST(ContainerTest, AutoDisposeReleasesTheValueWhenNobodyListens) {
  Container c;
  g_builds = 0;
  {
    auto sub = c.listen(autoProvider, [] {});
    EXPECT_EQ(c.read(autoProvider), 5);
    test::drainEvents();
    EXPECT_TRUE(c.exists(autoProvider));
  }
  test::drainEvents();
  EXPECT_FALSE(c.exists(autoProvider));
  EXPECT_EQ(g_builds, 0) << "the dispose hook ran";
}

TEST(ContainerTest, SubscriptionOutlivingTheContainerIsHarmless) {
  Subscription sub;
  {
    Container c;
    sub = c.listen(baseProvider, [] {});
  }
  sub.reset();
}

TEST(ContainerTest, FutureProviderLoadsThenHoldsDataOrError) {
  Container c;
  EXPECT_TRUE(c.read(asyncProvider).isLoading());
  EXPECT_EQ(test::runTask(c.future(asyncProvider)), 10);
  c.set(counterProvider, -1);
  EXPECT_THROW(test::runTask(c.future(asyncProvider)), std::runtime_error);
  EXPECT_TRUE(c.read(asyncProvider).hasError());
  EXPECT_TRUE(c.read(asyncProvider).hasValue()) << "the last data stays visible";
}

TEST(ContainerTest, WatchingAnImmediatelySettledFutureKeepsTheWatch) {
  Container c;
  auto keep = c.listen(dependentProvider, [] {});
  EXPECT_EQ(test::runTask(c.future(dependentProvider)), 100);
  c.set(counterProvider, 4);
  EXPECT_EQ(test::runTask(c.future(dependentProvider)), 500) << "a change below reaches the watcher";
}

TEST(ContainerTest, AnOlderLoadSettlingLastNeverReplacesTheNewerOne) {
  g_gates.clear();
  Container c;
  std::vector<int> shown;
  auto keep = c.listen(gatedProvider, [&] {
    const auto& value = c.read(gatedProvider);
    if (!value.isLoading()) shown.push_back(value.value());
  });
  static_cast<void>(c.read(gatedProvider));
  // GIVEN three loads in flight, the user's choice moving on twice
  c.set(counterProvider, 1);
  c.set(counterProvider, 2);
  // WHEN the newest settles first and the older ones after it
  g_gates.at(2)->finish();
  EXPECT_EQ(test::runTask(c.future(gatedProvider)), 2);
  g_gates.at(1)->finish();
  g_gates.at(0)->finish();
  test::drainEvents();
  // THEN only the newest was ever shown
  EXPECT_EQ(c.read(gatedProvider).value(), 2);
  EXPECT_EQ(shown, std::vector<int>{2});
}

TEST(ContainerTest, AwaitedLoadsSettlingDoNotStartTheAwaiterOver) {
  g_loads.clear();
  Container c;
  auto keep = c.listen(sumProvider, [] {});
  EXPECT_EQ(test::runTask(c.future(sumProvider)), 3);
  test::drainEvents();
  // Restarting on each settled read would also let the reads that had
  // settled go unused and load again, without end when they keep settling apart.
  EXPECT_EQ(g_loads, (std::map<std::string, int>{{"fast", 1}, {"slow", 1}, {"sum", 1}}));
  EXPECT_EQ(c.read(sumProvider).value(), 3);

  // A later change below still reaches it.
  c.invalidate(slowReadProvider);
  EXPECT_EQ(test::runTask(c.future(sumProvider)), 3);
  EXPECT_EQ(g_loads["sum"], 2);
  EXPECT_EQ(g_loads["slow"], 2);
}

// Loads finish on other threads and changes resume their waiters through
// the event loop: either may come after the container ended.
TEST(ContainerTest, WorkResumingAfterItsContainerEndedTouchesNothingOfIt) {
  // GIVEN a wait for a settled value whose change was told just before the end
  auto c = std::make_unique<Container>();
  auto settled = c->future(asyncProvider);
  c->set(counterProvider, 1);
  // and a load whose factory reads again once its gate opens
  g_lateGate = std::make_shared<QPromise<void>>();
  g_lateGate->start();
  g_lateReadRefused = false;
  static_cast<void>(c->read(lateReadProvider));
  // WHEN the container ends, then both resume
  c.reset();
  g_lateGate->finish();
  // THEN the wait ends as abandoned and the factory's read is refused
  EXPECT_THROW(test::runTask(std::move(settled)), Abandoned);
  EXPECT_TRUE(test::waitFor([] { return g_lateReadRefused; }));
}

TEST(ContainerTest, NotifierPublishesEveryNewState) {
  Container c;
  int notified = 0;
  auto sub = c.listen(notifierProvider, [&] { ++notified; });
  c.notifier(notifierProvider).increment();
  c.notifier(notifierProvider).increment();
  EXPECT_EQ(c.read(notifierProvider), 2);
  EXPECT_EQ(notified, 2);
}

}  // namespace
}  // namespace kelv::state
