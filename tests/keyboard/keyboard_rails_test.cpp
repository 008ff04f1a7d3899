// The keyboard beside the lists of the live TV, movies and series pages, in
// English and Arabic, on a 1280 x 800 and a 900 x 600 window: the category
// rail and the category button on the arrow path, a channel row's heart,
// hiding a category and its restore offer, the Tab order of pinned
// channels. Every key is sent from where the keyboard really is, and the
// test names the item it lands on.
#include "domain/repositories/repository_providers.h"
#include "features/categories/application/category_preferences.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "keyboard/screen.h"
#include "shell/shell_app.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/focus_ring.h"
#include "support/quick_find.h"

#include <QPointer>
#include <QTest>

namespace kelv {
namespace {

using test::Screen;

QString describe(const QQuickItem* item) {
  if (!item) return QStringLiteral("nothing");
  QString path = item->objectName();
  for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
    if (!up->objectName().isEmpty()) return path + QStringLiteral(" in ") + up->objectName();
  }
  return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(item->metaObject()->className()), path);
}

class KeyboardRailsTest : public ::testing::TestWithParam<Screen> {
 protected:
  static test::ShellApp& app() { return test::shellApp(); }

  static void SetUpTestSuite() {
    app().data.seed([](SQLite::Database& db) {
      // A third live category, so that one hidden in the middle has a row
      // after it, and a fourth with enough channels to pin one far down.
      test::seedCategory(db, {.id = "kr-music", .name = "Music", .sortIndex = 3});
      test::seedChannel(db, {.id = "kr-echo", .name = "Echo", .categoryId = "kr-music", .number = 5});
      test::seedCategory(db, {.id = "kr-many", .name = "Many", .sortIndex = 4});
      for (int i = 1; i <= 6; ++i) {
        const std::string n = std::to_string(i);
        test::seedChannel(db,
                          {.id = "kr-c" + n, .name = "Many " + n, .categoryId = "kr-many", .number = 20 + i});
      }
      test::seedCategory(db, {.id = "kr-action", .kind = "vod", .name = "Action", .sortIndex = 1});
      test::seedCategory(db, {.id = "kr-comedy", .kind = "series", .name = "Comedy", .sortIndex = 1});
      for (int i = 1; i <= 8; ++i) {
        const std::string n = std::to_string(i);
        test::seedMovie(db, {.id = "kr-m" + n, .title = "Picture " + n, .categoryId = "kr-action"});
        test::seedSeries(db, {.id = "kr-s" + n, .title = "Serial " + n, .categoryId = "kr-comedy"});
      }
    });
  }

  void SetUp() override {
    app().signIn("news");
    test::useLanguage(*app().container, GetParam().language);
    app().router().go(QStringLiteral("/home"));
    screen = std::make_unique<test::ScreenWindow>(*app().container,
                                                  QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"),
                                                  QVariantMap{}, GetParam().size);
    screen->window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen->window));
  }

  void TearDown() override {
    screen.reset();
    test::runTask(app().container->read(categoryPreferencesProvider)->restoreAll(CategoryKind::live));
    test::runTask(app().container->read(channelRepositoryProvider)->setPinned("kr-c6", false));
    app().container->set(selectedLiveCategoryProvider, std::optional<std::string>("news"));
    test::useLanguage(*app().container, "en");
  }

  [[nodiscard]] Qt::Key back() const { return GetParam().rightToLeft() ? Qt::Key_Right : Qt::Key_Left; }
  [[nodiscard]] Qt::Key forward() const { return GetParam().rightToLeft() ? Qt::Key_Left : Qt::Key_Right; }

  [[nodiscard]] QQuickItem* focus() const { return screen->window.activeFocusItem(); }

  // The keyboard is on the item named `control` inside the one named
  // `within` (on `within` itself when `control` is empty), with its ring.
  [[nodiscard]] ::testing::AssertionResult on(const QString& within, const QString& control = {}) {
    const auto there = [&] {
      QQuickItem* item = focus();
      if (!item || !item->isVisible()) return false;
      if (control.isEmpty()) return item->objectName() == within;
      if (item->objectName() != control) return false;
      for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        if (up->objectName() == within) return true;
      }
      return false;
    };
    if (!QTest::qWaitFor(there, 5000)) {
      return ::testing::AssertionFailure()
             << "the keyboard is on " << describe(focus()).toStdString() << ", not on "
             << (control.isEmpty() ? within : control + QStringLiteral(" in ") + within).toStdString();
    }
    return test::focusRingDrawn(screen->window);
  }

  // `key`, then the keyboard is where `on` says.
  template <class... Names>
  [[nodiscard]] ::testing::AssertionResult press(Qt::Key key, const Names&... names) {
    QTest::keyClick(&screen->window, key);
    return on(QString(names)...) << " after " << QTest::toString(key);
  }

  // `key` with Shift, then the keyboard is where `on` says.
  template <class... Names>
  [[nodiscard]] ::testing::AssertionResult pressShifted(Qt::Key key, const Names&... names) {
    QTest::keyClick(&screen->window, key, Qt::ShiftModifier);
    return on(QString(names)...) << " after Shift+" << QTest::toString(key);
  }

  // `key`, then the keyboard is on the item `target`.
  [[nodiscard]] ::testing::AssertionResult pressTo(Qt::Key key, const QPointer<QQuickItem>& target) {
    QTest::keyClick(&screen->window, key);
    if (QTest::qWaitFor([&] { return target && focus() == target; }, 5000))
      return test::focusRingDrawn(screen->window);
    return ::testing::AssertionFailure()
           << "after " << QTest::toString(key) << " the keyboard is on " << describe(focus()).toStdString();
  }

  // The name of the rail's or sheet's row the keyboard is on; empty when none.
  [[nodiscard]] QString currentRow() const {
    if (!focus() || focus()->objectName() != QStringLiteral("categoryFrame")) return {};
    for (QQuickItem* up = focus(); up; up = up->parentItem()) {
      if (up->objectName().startsWith(QStringLiteral("category-"))) return up->objectName();
    }
    return {};
  }

  // The row of the rail named `row` has the keyboard, on its hide button, ringed.
  [[nodiscard]] ::testing::AssertionResult onHideButtonOf(const QString& row) {
    const auto there = [&] {
      QQuickItem* item = focus();
      if (!item || !item->isVisible() || item->objectName() != QStringLiteral("hideButton")) return false;
      QQuickItem* up = item->parentItem();
      while (up && up->objectName() != row) up = up->parentItem();
      return up != nullptr;
    };
    if (QTest::qWaitFor(there, 5000)) return test::focusRingDrawn(screen->window);
    return ::testing::AssertionFailure() << "the keyboard is on " << describe(focus()).toStdString()
                                         << ", not on the hide button of " << row.toStdString();
  }

  void open(const char* location) { app().router().go(QString::fromLatin1(location)); }

  // Opened from its sidebar entry, as a person opens it; then the poster
  // it opens on.
  [[nodiscard]] QQuickItem* openOnPoster(const char* page) {
    const QString entry = QStringLiteral("destination:") + QString::fromLatin1(page);
    QQuickItem* destination = nullptr;
    if (!QTest::qWaitFor([&] { return (destination = screen->shown(entry)) != nullptr; }, 5000))
      return nullptr;
    destination->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&screen->window, Qt::Key_Return);
    QQuickItem* item = nullptr;
    const bool arrived = QTest::qWaitFor(
        [&] {
          item = focus();
          return item && item->objectName() == QStringLiteral("posterArtwork") && item->isVisible();
        },
        10000);
    return arrived ? item : nullptr;
  }

  void grab(const char* what) {
    screen->grab(QStringLiteral("rails-%1-%2")
                     .arg(QString::fromLatin1(what), QString::fromStdString(GetParam().name())));
  }

  std::unique_ptr<test::ScreenWindow> screen;
};

TEST_P(KeyboardRailsTest, TheCategoryRailIsOnTheArrowPathOfLiveTv) {
  if (!GetParam().wide()) GTEST_SKIP() << "no rail on the small window";
  open("/live");
  ASSERT_TRUE(on("channel-n1")) << "first focus";
  EXPECT_TRUE(press(Qt::Key_Down, "channel-n2"));
  // In at the selected category, not at the list's first row.
  EXPECT_TRUE(press(back(), "category-news", "categoryFrame"));
  EXPECT_TRUE(press(Qt::Key_Down, "category-sport", "categoryFrame"));
  // The hide button by the reading direction within the row, never by Down.
  QTest::keyClick(&screen->window, forward());
  EXPECT_TRUE(onHideButtonOf(QStringLiteral("category-sport")));
  grab("hide-button");
  EXPECT_TRUE(press(Qt::Key_Down, "category-kr-music", "categoryFrame"));
  EXPECT_TRUE(press(Qt::Key_Up, "category-sport", "categoryFrame")) << "the row, not its hide button";
  EXPECT_TRUE(press(Qt::Key_Up, "category-news", "categoryFrame"));
  // The selected row has no hide button: Right goes back to the list where it was.
  EXPECT_TRUE(press(forward(), "channel-n2"));
  EXPECT_TRUE(press(back(), "category-news", "categoryFrame"));
  // Out to the sidebar from a row that is not the selected one, and back:
  // on that row, where the keyboard left the page.
  EXPECT_TRUE(press(Qt::Key_Down, "category-sport", "categoryFrame"));
  EXPECT_TRUE(press(back(), "destination:/live"));
  grab("sidebar");
  EXPECT_TRUE(press(forward(), "category-sport", "categoryFrame"));
  EXPECT_TRUE(press(Qt::Key_Up, "category-news", "categoryFrame"));
}

TEST_P(KeyboardRailsTest, TheCategoryRailIsOnTheArrowPathOfTheLibraries) {
  if (!GetParam().wide()) GTEST_SKIP() << "no rail on the small window";
  for (const char* page : {"/movies", "/series"}) {
    SCOPED_TRACE(page);
    QPointer<QQuickItem> poster = openOnPoster(page);
    ASSERT_TRUE(poster) << "first focus on a poster, not " << describe(focus()).toStdString();
    EXPECT_TRUE(press(back(), "category-all", "categoryFrame")) << "past the first column into the rail";
    grab(page + 1);
    EXPECT_TRUE(pressTo(forward(), poster)) << "back to the poster";
    EXPECT_TRUE(press(back(), "category-all", "categoryFrame"));
    EXPECT_TRUE(press(back(), QStringLiteral("destination:") + QString::fromLatin1(page)));
  }
}

TEST_P(KeyboardRailsTest, TheCategoryButtonIsOnTheArrowPathOfTheSmallWindow) {
  if (GetParam().wide()) GTEST_SKIP() << "the rail stands in its place";
  open("/live");
  ASSERT_TRUE(on("channel-n1")) << "first focus";
  EXPECT_TRUE(press(Qt::Key_Down, "channel-n2"));
  EXPECT_TRUE(press(Qt::Key_Up, "channel-n1"));
  EXPECT_TRUE(press(Qt::Key_Up, "category-selector"));
  grab("selector");
  // Its sheet opens on the current category, where Return changes nothing.
  EXPECT_TRUE(press(Qt::Key_Return, "category-news", "categoryFrame"));
  // Along a row of either column to its hide button and back, in the
  // reading direction; on past the selected row, which has none.
  for (const Qt::Key key : {forward(), Qt::Key_Down, back()}) {
    QTest::keyClick(&screen->window, key);
    const QString row = currentRow();
    ASSERT_TRUE(row.startsWith(QStringLiteral("category-")) && row != QStringLiteral("category-news"))
        << "the keyboard is on " << describe(focus()).toStdString();
    QTest::keyClick(&screen->window, forward());
    EXPECT_TRUE(onHideButtonOf(row));
    EXPECT_TRUE(press(back(), row, QStringLiteral("categoryFrame"))) << "back to the row";
  }
  grab("sheet");
  EXPECT_TRUE(press(Qt::Key_Escape, "category-selector"));
  EXPECT_TRUE(press(Qt::Key_Down, "channel-n1"));
  for (const char* page : {"/movies", "/series"}) {
    SCOPED_TRACE(page);
    QPointer<QQuickItem> poster = openOnPoster(page);
    ASSERT_TRUE(poster) << "first focus on a poster, not " << describe(focus()).toStdString();
    EXPECT_TRUE(press(Qt::Key_Up, "category-selector"));
    EXPECT_TRUE(pressTo(Qt::Key_Down, poster)) << "back on the poster";
  }
}

// The title's actions (the sort button, multi-screen) stand above the
// selector, or above the list or grid where the rail stands beside it.
TEST_P(KeyboardRailsTest, TheTitleActionsAreOnTheArrowPath) {
  const bool wide = GetParam().wide();
  open("/live");
  ASSERT_TRUE(on("channel-n1"));
  if (!wide) {
    EXPECT_TRUE(press(Qt::Key_Up, "category-selector"));
  }
  EXPECT_TRUE(press(Qt::Key_Up, "open-multiscreen"));
  if (!wide) {
    EXPECT_TRUE(press(Qt::Key_Down, "category-selector"));
  }
  EXPECT_TRUE(press(Qt::Key_Down, "channel-n1"));
  for (const char* page : {"/movies", "/series"}) {
    SCOPED_TRACE(page);
    QPointer<QQuickItem> poster = openOnPoster(page);
    ASSERT_TRUE(poster) << "first focus on a poster, not " << describe(focus()).toStdString();
    if (!wide) {
      EXPECT_TRUE(press(Qt::Key_Up, "category-selector"));
    }
    EXPECT_TRUE(press(Qt::Key_Up, "sortButton"));
    if (!wide) {
      EXPECT_TRUE(press(Qt::Key_Down, "category-selector"));
    }
    EXPECT_TRUE(pressTo(Qt::Key_Down, poster)) << "back on the poster";
  }
}

// What a click opens or leaves the keyboard on shows no ring until a key
// comes: a page, a menu, the button a menu closed back to.
TEST_P(KeyboardRailsTest, AClickRingsNothingUntilTheNextKey) {
  ASSERT_TRUE(screen->click(QStringLiteral("destination:/movies")));
  ASSERT_TRUE(QTest::qWaitFor([this] { return focus() && focus()->objectName() == "posterArtwork"; }, 10000));
  EXPECT_FALSE(test::focusRingDrawn(screen->window)) << "the first poster";
  QPointer<QQuickItem> first = focus();
  EXPECT_EQ(first->property("raised"), QVariant(false))
      << "the first poster raised as if the keyboard were on it";

  // The pointer rests on the sort button: its tooltip gives way to its menu.
  // (This platform has no hover effects; a desktop's mouse has.)
  auto* sort = screen->find<QQuickItem>(QStringLiteral("sortButton"));
  sort->setProperty("hoverEnabled", true);
  const QPointF button = sort->mapToScene(QPointF(sort->width() / 2, sort->height() / 2));
  QTest::mouseMove(&screen->window, button.toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return test::toolTipShown(sort); }));
  ASSERT_TRUE(screen->click(QStringLiteral("sortButton")));
  auto* menu = screen->find(QStringLiteral("sortMenu"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu || (menu = screen->find(QStringLiteral("sortMenu"))); }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
  EXPECT_FALSE(test::focusRingDrawn(screen->window)) << "the menu's entry";
  EXPECT_FALSE(test::toolTipShown(sort)) << "the tooltip under the open menu";
  // Outside the menu, on the page's title: the press closes it.
  const qreal inward = button.x() < screen->window.width() / 2.0 ? 160 : -160;
  QTest::mouseClick(&screen->window, Qt::LeftButton, {}, QPointF(button.x() + inward, button.y()).toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }));
  ASSERT_TRUE(QTest::qWaitFor([this] { return focus() && focus()->objectName() == "sortButton"; }));
  EXPECT_FALSE(test::focusRingDrawn(screen->window)) << "the sort button";

  // THEN the next key shows where the keyboard is, and the next click hides it again.
  if (!GetParam().wide()) {
    EXPECT_TRUE(press(Qt::Key_Down, "category-selector"));
  }
  EXPECT_TRUE(press(Qt::Key_Down, "posterArtwork"));
  EXPECT_TRUE(focus() == first && QTest::qWaitFor([&] { return first->scale() > 1.05; }))
      << "the poster the keys came to, raised";
  ASSERT_TRUE(screen->click(QStringLiteral("sortButton")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
  EXPECT_FALSE(test::focusRingDrawn(screen->window)) << "the menu a click after keys opened";
  QTest::keyClick(&screen->window, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }));
}

TEST_P(KeyboardRailsTest, RowMovesLandOnTheChannelRowAfterItsHeartHadTheKeyboard) {
  open("/live");
  ASSERT_TRUE(on("channel-n1"));
  EXPECT_TRUE(press(Qt::Key_Tab, "channel-n1", "favoriteButton"));
  EXPECT_TRUE(press(Qt::Key_Down, "channel-n2"));
  EXPECT_TRUE(press(Qt::Key_Up, "channel-n1")) << "the row, not its heart";
  EXPECT_TRUE(press(Qt::Key_Down, "channel-n2"));
  EXPECT_TRUE(press(Qt::Key_Up, "channel-n1"));
  QTest::keyClick(&screen->window, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([] { return app().router().location() == QStringLiteral("/player"); }, 5000))
      << "Return plays; the location is " << app().router().location().toStdString();
  EXPECT_TRUE(test::runTask(
                  app().container->read(libraryRepositoryProvider)->getFavorites("me", ContentType::channel))
                  .empty())
      << "Return on the row toggled its heart";
}

TEST_P(KeyboardRailsTest, HidingACategoryLeavesTheKeyboardOnTheRowInItsPlaceAndTheOfferIsReachable) {
  if (!GetParam().wide()) GTEST_SKIP() << "the sheet lists the same rows";
  open("/live");
  ASSERT_TRUE(on("channel-n1"));
  ASSERT_TRUE(press(back(), "category-news", "categoryFrame"));
  // The next row's hide button had the keyboard on the way, the keys quick.
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, forward(), Qt::Key_Up, forward()})
    QTest::keyClick(&screen->window, key);
  ASSERT_TRUE(onHideButtonOf(QStringLiteral("category-sport")));

  // The row now in its place has the keyboard on itself, not on its hide
  // button: a second Return chooses that category, it hides nothing.
  EXPECT_TRUE(press(Qt::Key_Return, "category-kr-music", "categoryFrame"));
  auto* offer = screen->find<QQuickItem>(QStringLiteral("categorySnackBar"));
  ASSERT_TRUE(offer && offer->isVisible());
  grab("hidden");
  QTest::keyClick(&screen->window, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor(
      [] {
        return app().container->read(selectedLiveCategoryProvider) == std::optional<std::string>("kr-music");
      },
      5000))
      << "Return did not choose the row";
  EXPECT_TRUE(on("category-kr-music", "categoryFrame")) << "Return hid the row";

  // Escape closes the offer, the keyboard staying where it is.
  QTest::keyClick(&screen->window, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !offer->isVisible(); }, 5000)) << "Escape left the offer open";
  EXPECT_TRUE(on("category-kr-music", "categoryFrame"));

  // Hidden by the Menu key on its row: the keyboard goes on to what stands
  // in its place, the row after it (one other tests of this app add) or,
  // after the last, the hidden section's header. The offer is reached by
  // Tab, and its Restore brings the row back.
  ASSERT_TRUE(press(Qt::Key_Down, "category-kr-many", "categoryFrame"));
  QTest::keyClick(&screen->window, Qt::Key_Down);
  QString next = currentRow();
  if (next.isEmpty()) next = QStringLiteral("hiddenToggle");
  ASSERT_TRUE(press(Qt::Key_Up, "category-kr-many", "categoryFrame"));
  QTest::keyClick(&screen->window, Qt::Key_Menu);
  ASSERT_TRUE(QTest::qWaitFor([&] { return offer->isVisible(); }, 5000)) << "the Menu key hid nothing";
  EXPECT_TRUE(next == QStringLiteral("hiddenToggle") ? on(next) : on(next, QStringLiteral("categoryFrame")));
  bool reached = false;
  for (int presses = 0; presses < 40 && !reached; ++presses) {
    QTest::keyClick(&screen->window, Qt::Key_Tab);
    reached = focus() && focus()->objectName() == QStringLiteral("snackRestore");
  }
  ASSERT_TRUE(reached) << "Tab never reached the offer";
  EXPECT_TRUE(on("categorySnackBar", "snackRestore"));
  grab("offer");
  QTest::keyClick(&screen->window, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !offer->isVisible(); }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return screen->shown(QStringLiteral("category-kr-many")); }, 5000))
      << "not restored";
  // Its buttons gone, the keyboard is back where it was in the list.
  EXPECT_TRUE(on("channel-kr-echo", "favoriteButton")) << "the keyboard on a hidden button";
}

TEST_P(KeyboardRailsTest, TabFollowsTheRowsOnceAChannelIsPinned) {
  app().container->set(selectedLiveCategoryProvider, std::optional<std::string>("kr-many"));
  open("/live");
  ASSERT_TRUE(on("channel-kr-c1"));
  for (const char* row :
       {"channel-kr-c2", "channel-kr-c3", "channel-kr-c4", "channel-kr-c5", "channel-kr-c6"})
    ASSERT_TRUE(press(Qt::Key_Down, row));
  // Pinned from its actions: it moves to the top.
  ASSERT_TRUE(press(Qt::Key_Menu, "pinAction"));
  QTest::keyClick(&screen->window, Qt::Key_Return);
  ASSERT_TRUE(on("channel-kr-c6")) << "back on the channel as its actions close";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        auto* pinned = screen->shown(QStringLiteral("channel-kr-c6"));
        auto* first = screen->shown(QStringLiteral("channel-kr-c1"));
        return pinned && first && pinned->mapToScene({}).y() < first->mapToScene({}).y();
      },
      5000))
      << "the pinned channel is not on top";
  grab("pinned");
  // Forward by Tab through each row and its heart, back by Shift+Tab
  // through the hearts (Qt's Shift+Tab passes over a row from inside it).
  EXPECT_TRUE(press(Qt::Key_Tab, "channel-kr-c6", "favoriteButton"));
  EXPECT_TRUE(press(Qt::Key_Tab, "channel-kr-c1")) << "the row under the pinned one";
  EXPECT_TRUE(press(Qt::Key_Tab, "channel-kr-c1", "favoriteButton"));
  EXPECT_TRUE(press(Qt::Key_Tab, "channel-kr-c2"));
  EXPECT_TRUE(pressShifted(Qt::Key_Tab, "channel-kr-c1", "favoriteButton"));
  EXPECT_TRUE(pressShifted(Qt::Key_Tab, "channel-kr-c6", "favoriteButton"));
  // The arrows go from the pinned row to the rows below in their order.
  EXPECT_TRUE(press(Qt::Key_Down, "channel-kr-c1"));
  EXPECT_TRUE(press(Qt::Key_Down, "channel-kr-c2"));
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyboardRailsTest,
                         ::testing::Values(Screen{"en", {1280, 800}}, Screen{"ar", {1280, 800}},
                                           Screen{"en", {900, 600}}, Screen{"ar", {900, 600}}),
                         [](const auto& info) { return info.param.name(); });

}  // namespace
}  // namespace kelv
