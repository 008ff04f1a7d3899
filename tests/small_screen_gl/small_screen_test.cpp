// The app on a 900 x 600 screen without a window manager, in real windows
// drawn with OpenGL: where the first start puts the window, and what only a
// real drawing shows.
#include "app/app_lifetime.h"
#include "app/app_main.h"
#include "app/providers.h"
#include "app/providers_stores.h"
#include "core/logging/app_logger.h"
#include "core/platform/desktop_window_service.h"
#include "core/platform/qt_screens.h"
#include "core/platform/qt_window_manager.h"
#include "data/datasources/local/settings_store.h"
#include "features/profiles/domain/pin_hash.h"
#include "features/settings/application/parental_control_controller.h"
#include "l10n/l10n.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/memory_secret_store.h"
#include "support/screen_window.h"
#include "support/temp_database.h"
#include "support/wait.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kelv {
namespace {

// The window's frame, title bar included, lies on the screen.
::testing::AssertionResult onTheScreen(const QWindow& window) {
  const QRect screen = window.screen()->availableGeometry();
  if (screen.size() != QSize(900, 600)) return ::testing::AssertionFailure() << "not the 900 x 600 screen";
  if (screen.contains(window.frameGeometry())) return ::testing::AssertionSuccess();
  const QRect frame = window.frameGeometry();
  return ::testing::AssertionFailure()
         << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << " x " << frame.height();
}

// The whole start-up as the host runs it, with the Qt window services: the
// default 1280 x 800 window does not fit, and is made to; so is the window of
// a start the app refuses (a folder where its data file belongs).
TEST(SmallScreenTest, TheFirstStartOrARefusalOpensTheWindowWhollyOnTheScreen) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "first start");
    QTemporaryDir dir;
    if (refused) {
      ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/support/quorvanta.db")));
    }
    AppLifetime lifetime;
    QQuickView view;
    // As the host program makes its window.
    view.setTitle(QStringLiteral("Kelv IPTV"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setPosition(10, 10);
    view.resize(1280, 800);
    platform::HostServices services;
    services.paths = test::temporaryPaths(dir);
    services.screens = std::make_shared<platform::QtScreens>();
    services.windowManager = std::make_shared<platform::QtWindowManager>(&view);
    ASSERT_EQ(test::runTask(appMain(lifetime, view, std::move(services), {})), !refused);
    KELV_WAIT_TRUE(view.isExposed());
    test::waitFor([&] { return static_cast<bool>(onTheScreen(view)); });
    EXPECT_TRUE(onTheScreen(view));
    EXPECT_EQ(view.geometry(), QRect(0, 0, 900, 600));
    view.grabWindow().save(QCoreApplication::applicationDirPath() + QStringLiteral("/screens/small-screen-") +
                           (refused ? QStringLiteral("refusal.png") : QStringLiteral("first-start.png")));
  }
  AppLogger::instance().clear();
}

// A frame saved on a larger screen, at its corner: fitted, not left hanging
// past the right and bottom edges.
TEST(SmallScreenTest, AFrameSavedOnALargerScreenIsFittedToThisOne) {
  auto store = SettingsStore::inMemory();
  store->writeRaw(DesktopWindowService::kStorageKey, R"({"x":0,"y":0,"w":1280,"h":800})");
  QQuickWindow window;
  DesktopWindowService service(store, std::make_shared<platform::QtWindowManager>(&window),
                               std::make_shared<platform::QtScreens>());
  test::runTask(service.initialize());
  KELV_WAIT_TRUE(window.isExposed());
  test::waitFor([&] { return static_cast<bool>(onTheScreen(window)); });
  EXPECT_TRUE(onTheScreen(window));
  EXPECT_EQ(window.geometry(), QRect(0, 0, 900, 600));
}

// The locked-categories editor with the mouse over a row: the hover shade
// fills the row evenly, with no line drawn through the name.
TEST(SmallScreenTest, TheHoveredRowOfTheLockedCategoriesEditorIsEvenlyShaded) {
  QTemporaryDir scratch;
  test::TempDatabase data;
  data.seed([](SQLite::Database& db) {
    test::seedPlaylist(db, {.id = "p1"});
    test::seedCategory(db, {.id = "5", .name = "News"});
    test::seedCategory(db, {.id = "6", .kind = "vod", .name = "Late night films"});
  });
  state::Container container{
      {appDatabaseProvider.overrideWithValue(data.db), test::useTemporaryPaths(scratch),
       secretStoreProvider.overrideWithValue(std::make_shared<test::MemorySecretStore>())}};
  test::runTask(container.notifier(parentalControlProvider).update([](const ParentalControlSettings& s) {
    return s.copyWith({.pinHash = hashPin("1234")});
  }));
  container.set(parentalUnlockedProvider, true);
  L10n::setCurrentLanguage(QStringLiteral("en"));
  test::ScreenWindow screen(
      container, QStringLiteral("qrc:/qt/qml/Kelv/features/settings/presentation/SettingsScreen.qml"), {},
      {900, 600});
  ASSERT_NE(screen.item, nullptr);
  KELV_WAIT_TRUE(screen.shown(QStringLiteral("lockedCategoriesRow")) != nullptr);
  ASSERT_TRUE(screen.click(QStringLiteral("lockedCategoriesRow")));
  QQuickItem* row = nullptr;
  KELV_WAIT_TRUE((row = screen.shown(QStringLiteral("lockedCategory-1"))) != nullptr);
  KELV_WAIT_TRUE(screen.find<QObject>(QStringLiteral("lockedCategoriesDialog"))->property("opened").toBool());

  const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
  QTest::mouseMove(&screen.window, centre.toPoint());
  KELV_WAIT_TRUE(row->property("hovered").toBool());
  // Between the end of the name and the tick box, every line of the row.
  auto* label = row->property("contentItem").value<QQuickItem*>();
  auto* box = row->property("indicator").value<QQuickItem*>();
  ASSERT_TRUE(label && box);
  const double nameEnd =
      label->property("leftPadding").toDouble() + label->property("contentWidth").toDouble();
  const int left = qCeil(label->mapToScene(QPointF(nameEnd, 0)).x()) + 8;
  const int right = qFloor(box->mapToScene(QPointF(0, 0)).x()) - 8;
  const int top = qCeil(row->mapToScene(QPointF(0, 0)).y()) + 2;
  const int bottom = qFloor(row->mapToScene(QPointF(0, row->height())).y()) - 2;
  ASSERT_LT(left, right);
  // The shade fades in: the drawing settles before it is read.
  QImage shot;
  KELV_WAIT_TRUE([&] {
    const QImage next = screen.window.grabWindow();
    const bool settled = next == shot;
    shot = next;
    return settled;
  }());
  screen.grab(QStringLiteral("small-screen-locked-categories-hover"));
  const QRgb shade = shot.pixel(left, top);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const QRgb pixel = shot.pixel(x, y);
      const int difference = std::abs(qRed(pixel) - qRed(shade)) + std::abs(qGreen(pixel) - qGreen(shade)) +
                             std::abs(qBlue(pixel) - qBlue(shade));
      ASSERT_LE(difference, 12) << "at " << x << "," << y << " of the row " << top << " to " << bottom;
    }
  }
}

}  // namespace
}  // namespace kelv
