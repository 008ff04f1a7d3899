/*
 * Checks the desktop window service against a fake window manager, fake screens, an in-memory
 * settings store and a manual save timer. Initialising reads the frame stored under the service's
 * key, fits it to the displays, applies the window options and shows the window. User moves arm
 * the timer, and firing it writes the frame back as JSON. Full-screen switches go through the
 * window manager, and failures are logged rather than thrown. The last two tests use a real
 * database in a temporary directory: one restarts the service, the other runs the app's window
 * setup.
 */
#include "core/platform/desktop_window_service.h"
#include "app/desktop_window_setup.h"
#include "core/logging/app_logger.h"
#include "data/datasources/local/app_database.h"
#include "data/datasources/local/app_database_provider.h"
#include "data/datasources/local/settings_store.h"
#include "support/coro_test.h"
#include "support/fake_window_manager.h"
#include "support/manual_timer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWindow>

namespace kelv {
namespace {

using test::FakeScreens;
using test::FakeWindowManager;
using test::ManualTimer;

// Builds a display from one rectangle: its size fills both size fields and its top-left corner
// gives the work-area position, so the work area covers the whole display.
platform::Display display(QString id, QRectF visible) {
  return platform::Display{std::move(id), visible.size(), visible.topLeft(), visible.size()};
}

class DesktopWindowServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared so that warnings() and recentErrors() hold only this test's entries.
    AppLogger::instance().clear();
    screens->displays = {display(QStringLiteral("primary"), {0, 0, 1920, 1040})};
  }

  // The timer's state handle is taken before ownership moves into the service, so the test can
  // still fire it or read its pending delay.
  std::unique_ptr<DesktopWindowService> makeService() {
    auto timer = std::make_unique<ManualTimer>();
    saveTimer = timer->handle();
    return std::make_unique<DesktopWindowService>(store, window, screens, std::move(timer));
  }
  // runTask drives initialize() to completion before returning, so every check after it sees the
  // window fully set up.
  std::unique_ptr<DesktopWindowService> initialized() {
    auto service = makeService();
    test::runTask(service->initialize());
    return service;
  }
  // Holds the raw text under the storage key, or nullopt while nothing has been saved.
  std::optional<std::string> stored() const { return store->readRaw(DesktopWindowService::kStorageKey); }
  std::vector<QString> warnings() const {
    std::vector<QString> lines;
    for (const LogEntry& entry : AppLogger::instance().recentErrors()) lines.push_back(entry.message);
    return lines;
  }

  std::shared_ptr<SettingsStore> store = SettingsStore::inMemory();
  std::shared_ptr<FakeWindowManager> window = std::make_shared<FakeWindowManager>();
  std::shared_ptr<FakeScreens> screens = std::make_shared<FakeScreens>();
  // Replaced on each makeService call, so it always refers to the timer of the most recently built
  // service.
  std::shared_ptr<ManualTimer::State> saveTimer;
};

TEST_F(DesktopWindowServiceTest, WithoutAStoredFrameTheWindowOpensCentredAtDefaultSize) {
  // A width of 150 is rejected when the frame is read (see the state tests), so this start behaves
  // as if no frame were stored.
  store->writeRaw(DesktopWindowService::kStorageKey, R"({"x":10,"y":10,"w":150,"h":800})");

  auto service = initialized();

  ASSERT_TRUE(window->appliedOptions);
  const platform::WindowOptions& options = *window->appliedOptions;
  // The 1280 × 800 default fits inside the 1920 × 1040 work area, so it is not reduced.
  EXPECT_EQ(options.size, QSizeF(1280, 800));
  EXPECT_TRUE(options.center);
  EXPECT_EQ(options.minimumSize, QSizeF(960, 600));
  EXPECT_EQ(options.backgroundColor.alpha(), 0);
  EXPECT_EQ(options.title, QStringLiteral("Kelv IPTV"));
  EXPECT_TRUE(options.systemTitleBar);
  EXPECT_EQ(window->setBoundsCalls, 0);
  EXPECT_FALSE(window->maximizedNow);
  EXPECT_TRUE(window->visible && window->focused);
  EXPECT_TRUE(service->isInitialized());
}

TEST_F(DesktopWindowServiceTest, StoredFrameIsRestoredFittedAndMaximised) {
  store->writeRaw(DesktopWindowService::kStorageKey, R"({"x":100,"y":100,"w":500,"h":400,"maximized":true})");

  auto service = initialized();

  // The stored 500 × 400 frame is grown to the 960 × 600 minimum at its own corner (100, 100), not
  // centred.
  EXPECT_EQ(window->appliedOptions->size, QSizeF(960, 600));
  EXPECT_FALSE(window->appliedOptions->center);
  EXPECT_EQ(window->setBoundsCalls, 1);
  EXPECT_TRUE(window->maximizedNow);
  EXPECT_TRUE(window->visible);
  // The show step's own bounds change may save the same frame once.
  saveTimer->fire();
  // The saved frame is the grown one, and its numbers are written as reals.
  EXPECT_EQ(stored(), R"({"x":100.0,"y":100.0,"w":960.0,"h":600.0,"maximized":true})");
}

TEST_F(DesktopWindowServiceTest, FrameOnADetachedMonitorComesBackOnThePrimaryDisplay) {
  store->writeRaw(DesktopWindowService::kStorageKey, R"({"x":2500,"y":200,"w":1280,"h":800})");
  screens->displays << display(QStringLiteral("right"), {1920, 0, 2560, 1400});
  initialized();
  // With the right-hand display attached, x = 2500 lies on it, so the frame is used unchanged.
  EXPECT_EQ(window->currentBounds, QRectF(2500, 200, 1280, 800)) << "still attached";

  screens->displays.removeLast();
  screens->displays.first().visiblePosition.reset();  // a platform that reports no work-area position
  // A fresh fake is needed so currentBounds comes only from the second start; the store still
  // holds the same frame.
  window = std::make_shared<FakeWindowManager>();
  initialized();
  // Even without a work-area position, the frame is centred in the 1920 × 1040 area: (1920 − 1280)
  // / 2 = 320 and (1040 − 800) / 2 = 120.
  EXPECT_EQ(window->currentBounds, QRectF(320, 120, 1280, 800));
}

// Only the frame's corner on the screen (180 × 100 of 960 × 600): the window
// opens wholly on it, moved rather than shrunk.
TEST_F(DesktopWindowServiceTest, AFrameMostlyOffTheScreenOpensWhollyOnIt) {
  screens->displays = {display(QStringLiteral("laptop"), {0, 0, 1280, 800})};
  store->writeRaw(DesktopWindowService::kStorageKey, R"({"x":1100,"y":700,"w":960,"h":600})");

  initialized();

  // The frame is pushed back to the far edges: 1280 − 960 = 320 and 800 − 600 = 200.
  EXPECT_EQ(window->currentBounds, QRectF(320, 200, 960, 600));
  EXPECT_EQ(window->appliedOptions->size, QSizeF(960, 600));
  EXPECT_FALSE(window->appliedOptions->center);
}

// A screen smaller than the usual window, without a window manager to move
// it: every start shows the top-left corner and the title, and no frame is
// larger than the screen.
TEST_F(DesktopWindowServiceTest, EveryStartOnASmallScreenFitsTheWindowToIt) {
  // One start per case. The minimum size is also cut to the 900 × 600 screen, and the first
  // start's 1280 × 800 default becomes 900 × 600.
  const struct {
    const char* what;
    const char* stored;  // nothing saved when null
    QSizeF size;         // of the window options
    QSizeF minimum;
    std::optional<QRectF> frame;  // set by the show step, when a frame was restored
  } cases[] = {
      {"first start", nullptr, {900, 600}, {900, 600}, std::nullopt},
      {"saved at the corner, larger than the screen",
       R"({"x":0,"y":0,"w":1280,"h":800})",
       {900, 600},
       {900, 600},
       QRectF(0, 0, 900, 600)},
      {"saved further in, larger than the screen",
       R"({"x":300,"y":200,"w":1280,"h":800})",
       {900, 600},
       {900, 600},
       QRectF(0, 0, 900, 600)},
      {"saved centred on this screen before",
       R"({"x":-190,"y":-100,"w":1280,"h":800})",
       {900, 600},
       {900, 600},
       QRectF(0, 0, 900, 600)},
  };
  screens->displays = {display(QStringLiteral("small"), {0, 0, 900, 600})};
  for (const auto& c : cases) {
    // Each case overwrites the previous case's value, so no frame carries over between cases.
    store->writeRaw(DesktopWindowService::kStorageKey, c.stored ? c.stored : "");
    // A fresh fake per case keeps the options and bounds of earlier starts out of the checks.
    window = std::make_shared<FakeWindowManager>();
    initialized();
    ASSERT_TRUE(window->appliedOptions) << c.what;
    EXPECT_EQ(window->appliedOptions->size, c.size) << c.what;
    EXPECT_EQ(window->appliedOptions->minimumSize, c.minimum) << c.what;
    // The options ask for centring only when no frame was restored.
    EXPECT_EQ(window->appliedOptions->center, !c.frame) << c.what;
    if (c.frame) {
      EXPECT_EQ(window->currentBounds, *c.frame) << c.what;
    }
  }
}

TEST_F(DesktopWindowServiceTest, MaximisedWindowKeepsItsLastNormalFrame) {
  auto service = initialized();

  window->userMoves({100, 100, 1000, 700});
  saveTimer->fire();
  // The maximised bounds are not stored; the last normal frame is kept, with the maximised flag
  // set.
  window->userMaximizes({1920, 0, 2560, 1400});
  saveTimer->fire();

  EXPECT_EQ(stored(), R"({"x":100.0,"y":100.0,"w":1000.0,"h":700.0,"maximized":true})");
}

TEST_F(DesktopWindowServiceTest, BurstOfMovesIsSavedOnceAfterTheLast) {
  auto service = initialized();
  const int readsBefore = window->boundsReads;

  // Five moves in a row keep re-arming the single timer, and nothing is written until it fires.
  for (int x = 0; x < 5; ++x) window->userMoves({100.0 + x, 100, 1000, 700});
  EXPECT_FALSE(stored());
  EXPECT_EQ(saveTimer->pendingDelay, DesktopWindowService::kSaveDelay);
  saveTimer->fire();

  // The bounds are read once, at the firing, so the last move's x = 104 is the one stored.
  EXPECT_EQ(window->boundsReads - readsBefore, 1);
  EXPECT_EQ(stored(), R"({"x":104.0,"y":100.0,"w":1000.0,"h":700.0,"maximized":false})");
}

TEST_F(DesktopWindowServiceTest, FullScreenIsSwitchedOnceAndNeverStored) {
  auto service = initialized();

  test::runTask(service->setFullScreen(true));
  // Asking for the current state again does not call the window manager.
  test::runTask(service->setFullScreen(true));
  // Moves while in full screen are not stored, even after the timer fires.
  window->userMoves({0, 0, 1920, 1080});
  saveTimer->fire();

  EXPECT_EQ(window->fullScreenCalls, 1);
  EXPECT_TRUE(service->isFullScreen());
  EXPECT_FALSE(stored());

  test::runTask(service->setFullScreen(false));
  EXPECT_FALSE(service->isFullScreen());
  EXPECT_EQ(window->fullScreenCalls, 2);
}

TEST_F(DesktopWindowServiceTest, NothingHappensBeforeInitializeOrAfterDispose) {
  auto service = makeService();
  test::runTask(service->setFullScreen(true));
  window->userMoves({1, 1, 1000, 700});
  EXPECT_FALSE(saveTimer->pending());
  EXPECT_EQ(window->fullScreenCalls, 0);
  EXPECT_FALSE(stored());

  test::runTask(service->initialize());
  // After dispose, moves no longer arm the timer, and firing it by hand writes nothing.
  service->dispose();
  window->userMoves({2, 2, 1000, 700});
  EXPECT_FALSE(saveTimer->pending());
  saveTimer->fire();
  EXPECT_FALSE(stored());
}

TEST_F(DesktopWindowServiceTest, GeometryAndFullScreenFailuresAreLoggedNotRaised) {
  store->writeRaw(DesktopWindowService::kStorageKey, R"({"x":100,"y":100,"w":1000,"h":700})");
  // With the bounds call failing, the restored frame cannot be applied, but initialisation still
  // shows the window.
  window->failBounds = true;
  auto service = initialized();
  EXPECT_TRUE(window->visible) << "shown even when the frame could not be applied";

  window->userMoves({1, 1, 1000, 700});
  saveTimer->fire();
  window->failFullScreen = true;
  test::runTask(service->setFullScreen(true));

  EXPECT_FALSE(service->isFullScreen());
  const auto lines = warnings();
  // Exactly three warnings, in the order the failures happened: applying, saving, then switching
  // to full screen.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], QStringLiteral("geometry apply failed"));
  EXPECT_EQ(lines[1], QStringLiteral("geometry save failed"));
  EXPECT_EQ(lines[2], QStringLiteral("fullscreen toggle failed"));
}

TEST_F(DesktopWindowServiceTest, WindowManagerFailureReachesTheCaller) {
  window->failInitialize = true;
  auto service = makeService();

  // A failed window-manager initialisation is the one failure that propagates, and the service
  // stays uninitialised.
  EXPECT_THROW(test::runTask(service->initialize()), std::runtime_error);
  EXPECT_FALSE(service->isInitialized());
}

TEST(DesktopWindowRestart, GeometrySurvivesARestart) {
  QTemporaryDir dir;
  auto screens = std::make_shared<FakeScreens>();
  screens->displays = {display(QStringLiteral("primary"), {0, 0, 1920, 1040})};
  {
    auto store = SettingsStore::open(AppDatabase::open(dir.path()));
    auto window = std::make_shared<FakeWindowManager>();
    auto timer = std::make_unique<ManualTimer>();
    auto saveTimer = timer->handle();
    DesktopWindowService service(store, window, screens, std::move(timer));
    test::runTask(service.initialize());
    window->userMoves({150, 90, 1100, 720});
    saveTimer->fire();
    // Flushed inside the scope, so the saved frame reaches the database before the first store and
    // service are destroyed.
    test::runTask(store->flush());
  }
  auto store = SettingsStore::open(AppDatabase::open(dir.path()));
  auto window = std::make_shared<FakeWindowManager>();
  // Built without a timer, since this start only reads the saved frame.
  DesktopWindowService service(store, window, screens);
  test::runTask(service.initialize());

  EXPECT_EQ(window->currentBounds, QRectF(150, 90, 1100, 720));
  EXPECT_FALSE(window->appliedOptions->center);
}

TEST(DesktopWindowSetup, FailedSetupIsLoggedAndTheWindowShownAnyway) {
  QTemporaryDir dir;
  AppLogger::instance().clear();
  state::Container container({appDatabaseProvider.overrideWithValue(AppDatabase::open(dir.path()))});
  QWindow window;

  // runTask returns normally: the setup failure ends up as one log entry tagged "startup" instead
  // of an exception.
  test::runTask(configureDesktopWindow(container, window));

  EXPECT_TRUE(window.isVisible());
  const auto entries = AppLogger::instance().recentErrors();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].tag, QStringLiteral("startup"));
  EXPECT_EQ(entries[0].message, QStringLiteral("desktop window setup failed"));
}

}  // namespace
}  // namespace kelv
