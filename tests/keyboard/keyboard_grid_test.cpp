// The library grid and Tab through the shell in the app's window, with the
// keyboard alone from where it really is, in English and Arabic at
// 1280 x 800 and 900 x 600: where each key lands, that it is ringed and
// shown whole, and that the grid draws every poster in its own place.
// Screens land in build/tests/screens/grid-*.png.
#include "domain/repositories/repository_providers.h"
#include "features/library/application/library_providers.h"
#include "features/profiles/application/active_profile.h"
#include "keyboard/screen.h"
#include "shell/shell_app.h"
#include "support/catalogue_seed.h"
#include "support/focus_ring.h"
#include "support/house_ads.h"
#include "support/quick_find.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <cstdio>

namespace kelv {
namespace {

// Movies of one category, newest first: "bulk000", "bulk001", ...
constexpr int kMovies = 420;

QString movie(int index) {
  char id[16];
  std::snprintf(id, sizeof id, "bulk%03d", index);
  return QString::fromLatin1(id);
}

using test::Screen;

QString describe(const QQuickItem* item) {
  return item ? QString::fromLatin1(item->metaObject()->className()) + u' ' + item->objectName()
              : QStringLiteral("nothing");
}

// `item` shows whole in the window and in everything that clips it, with
// `room` around it (for its ring).
::testing::AssertionResult shownWhole(QQuickItem* item, qreal room = 0) {
  if (!item) return ::testing::AssertionFailure() << "no item";
  const QRectF rect = QRectF(0, 0, item->width(), item->height()).adjusted(-room, -room, room, room);
  for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
    if (!up->clip() && up->parentItem()) continue;
    const QRectF in = item->mapRectToItem(up, rect);
    if (in.left() < -0.5 || in.top() < -0.5 || in.right() > up->width() + 0.5 ||
        in.bottom() > up->height() + 0.5) {
      return ::testing::AssertionFailure()
             << describe(item).toStdString() << " is cut off by " << describe(up).toStdString();
    }
  }
  return ::testing::AssertionSuccess();
}

class KeyboardGridTest : public ::testing::TestWithParam<Screen> {
 protected:
  static test::ShellApp& app() { return test::shellApp(); }

  static void SetUpTestSuite() {
    app().data.seed([](SQLite::Database& db) {
      test::seedCategory(db, {.id = "bulk", .kind = "vod", .name = "Bulk", .sortIndex = 1});
      for (int i = 0; i < kMovies; ++i) {
        test::seedMovie(db, {.id = movie(i).toStdString(),
                             .title = "Bulk film " + std::to_string(i),
                             .categoryId = std::string("bulk"),
                             .addedAt = 1'800'000'000'000 - i * 1000});
      }
    });
  }

  // The other walks share the app: they see none of these.
  static void TearDownTestSuite() {
    app().data.seed([](SQLite::Database& db) {
      db.exec("DELETE FROM vod_items WHERE category_id = 'bulk'");
      db.exec("DELETE FROM categories WHERE id = 'bulk'");
    });
  }

  void SetUp() override {
    Profile me;
    me.id = "me";
    me.name = "Me";
    app().container->set(activeProfileProvider, std::optional<Profile>(me));
    app().container->set(selectedMovieCategoryProvider, std::optional<std::string>("bulk"));
    app().container->set(movieSortProvider, VodSort::recent);
    test::useLanguage(*app().container, GetParam().language);
  }
  void TearDown() override {
    screen.reset();
    app().router().go(QStringLiteral("/home"));
    app().container->set(selectedMovieCategoryProvider, std::optional<std::string>());
    test::useLanguage(*app().container, "en");
  }

  void open(const char* location) {
    app().router().go(QString::fromLatin1(location));
    screen = std::make_unique<test::ScreenWindow>(*app().container,
                                                  QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"),
                                                  QVariantMap{}, GetParam().size);
    screen->window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen->window));
  }

  [[nodiscard]] bool arabic() const { return QString::fromLatin1(GetParam().language) == u"ar"; }
  // The key that moves on in the reading direction, and back.
  [[nodiscard]] Qt::Key onward() const { return arabic() ? Qt::Key_Left : Qt::Key_Right; }
  [[nodiscard]] Qt::Key backward() const { return arabic() ? Qt::Key_Right : Qt::Key_Left; }

  void press(Qt::Key key) { QTest::keyClick(&screen->window, key); }

  // Presses `key` and checks where the keyboard lands, ringed and shown whole.
  [[nodiscard]] ::testing::AssertionResult lands(Qt::Key key, const QString& on) {
    press(key);
    auto landed = test::keyboardOnDrawn(screen->window, on);
    if (!landed) return landed << " after " << QTest::toString(key);
    QQuickItem* item = screen->window.activeFocusItem();
    if (!QTest::qWaitFor([&] { return shownWhole(item); }, 5000)) return shownWhole(item);
    // A poster's title comes into view with it.
    QQuickItem* title =
        item->parentItem() ? test::findItem(item->parentItem(), QStringLiteral("posterTitle")) : nullptr;
    if (title && !QTest::qWaitFor([&] { return shownWhole(title); }, 5000)) return shownWhole(title);
    return ::testing::AssertionSuccess();
  }

  QQuickItem* grid() { return screen->shown(QStringLiteral("posterGrid")); }
  [[nodiscard]] int columns() {
    return static_cast<int>(std::floor(grid()->width() / grid()->property("cellWidth").toReal()));
  }
  [[nodiscard]] static QString cell(int index) { return QStringLiteral("cell-") + movie(index); }

  // The movies page with the keyboard arriving on its first poster.
  void openGrid() {
    ASSERT_NO_FATAL_FAILURE(open("/movies"));
    QQuickItem* first = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (first = screen->shown(cell(0))) != nullptr; }, 10000));
    first->findChild<QQuickItem*>(QStringLiteral("posterArtwork"))->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::keyboardOnDrawn(screen->window, cell(0)));
  }

  // Down from the poster at `from` to the one a row below, once the grid
  // has loaded it (the next page comes as the grid scrolls).
  [[nodiscard]] ::testing::AssertionResult down(int from) {
    const int to = from + columns();
    if (!QTest::qWaitFor([&] { return screen->shown(cell(to)) != nullptr; }, 10000))
      return ::testing::AssertionFailure() << cell(to).toStdString() << " never loaded";
    return lands(Qt::Key_Down, cell(to));
  }

  // Down row by row from the first poster to the first one of row `row`;
  // its index, -1 when a step failed.
  [[nodiscard]] int downToRow(int row) {
    int at = 0;
    while (at < row * columns()) {
      const auto moved = down(at);
      EXPECT_TRUE(moved);
      if (!moved) return -1;
      at += columns();
    }
    return at;
  }

  // No two posters the grid draws overlap.
  [[nodiscard]] ::testing::AssertionResult eachInItsPlace() {
    std::vector<QQuickItem*> drawn;
    for (QQuickItem* each : grid()->property("contentItem").value<QQuickItem*>()->childItems()) {
      if (each->isVisible() && each->objectName().startsWith(QStringLiteral("cell-"))) drawn.push_back(each);
    }
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      for (std::size_t j = i + 1; j < drawn.size(); ++j) {
        const QRectF a(drawn[i]->position(), drawn[i]->size());
        const QRectF b(drawn[j]->position(), drawn[j]->size());
        if (a.intersected(b).width() > 1 && a.intersected(b).height() > 1)
          return ::testing::AssertionFailure() << drawn[i]->objectName().toStdString() << " is drawn over "
                                               << drawn[j]->objectName().toStdString();
      }
    }
    return ::testing::AssertionSuccess();
  }

  void shoot(const QString& what) {
    screen->grab(QStringLiteral("grid-%1-%2").arg(what, QString::fromStdString(GetParam().name())));
  }

  std::unique_ptr<test::ScreenWindow> screen;
};

// One Tab inside the grid moves to the next poster; the arrows go on from there.
TEST_P(KeyboardGridTest, ATabInsideTheGridLeavesItsArrowsWorking) {
  ASSERT_NO_FATAL_FAILURE(openGrid());
  EXPECT_TRUE(lands(Qt::Key_Tab, cell(1)));
  EXPECT_TRUE(down(1));
  EXPECT_TRUE(lands(onward(), cell(columns() + 2)));
  EXPECT_TRUE(lands(backward(), cell(columns() + 1)));
  EXPECT_TRUE(lands(Qt::Key_Up, cell(1)));
  EXPECT_TRUE(lands(Qt::Key_Backtab, cell(0)));
  EXPECT_TRUE(down(0));
  shoot(QStringLiteral("tab"));
}

// Down to posters far down the grid, each opened and left again by the
// keyboard: back on its poster, shown, and every poster in its own place.
TEST_P(KeyboardGridTest, BackFromADetailPageLandsOnThePosterFarDownTheGrid) {
  ASSERT_NO_FATAL_FAILURE(openGrid());
  int at = 0;
  for (const int row : {38, 42, 43}) {
    SCOPED_TRACE("row " + std::to_string(row));
    while (at < row * columns()) {
      ASSERT_TRUE(down(at));
      at += columns();
    }
    press(Qt::Key_Return);
    ASSERT_TRUE(test::keyboardOnDrawn(screen->window, QStringLiteral("playButton")));
    EXPECT_TRUE(lands(Qt::Key_Escape, cell(at)));
    EXPECT_TRUE(eachInItsPlace());
  }
  shoot(QStringLiteral("return"));
  // The arrows go on from it.
  EXPECT_TRUE(lands(Qt::Key_Up, cell(at - columns())));
}

// Another category starts its grid at the top, with its first poster the
// one the keyboard comes back to.
TEST_P(KeyboardGridTest, AnotherCategoryStartsAtTheTop) {
  app().data.seed([](SQLite::Database& db) {
    test::seedCategory(db, {.id = "other", .kind = "vod", .name = "Other", .sortIndex = 2});
    for (int i = 0; i < 60; ++i) {
      test::seedMovie(db, {.id = "other" + std::to_string(100 + i),
                           .title = "Other film " + std::to_string(i),
                           .categoryId = std::string("other"),
                           .addedAt = 1'700'000'000'000 - i * 1000});
    }
  });
  struct Unseed {
    ~Unseed() {
      test::shellApp().data.seed([](SQLite::Database& db) {
        db.exec("DELETE FROM vod_items WHERE category_id = 'other'");
        db.exec("DELETE FROM categories WHERE id = 'other'");
      });
    }
  } unseed;
  ASSERT_NO_FATAL_FAILURE(openGrid());
  for (int at = 0; at < 4 * columns(); at += columns()) ASSERT_TRUE(down(at));
  ASSERT_FALSE(grid()->property("atYBeginning").toBool());
  app().container->set(selectedMovieCategoryProvider, std::optional<std::string>("other"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return screen->shown(QStringLiteral("cell-other100")) != nullptr; }, 10000));
  test::drainEvents();
  EXPECT_TRUE(QTest::qWaitFor([&] { return grid()->property("atYBeginning").toBool(); }, 5000))
      << "contentY " << grid()->property("contentY").toReal() << ", originY "
      << grid()->property("originY").toReal();
  EXPECT_LE(grid()->property("currentIndex").toInt(), 0);
  shoot(QStringLiteral("another-category"));
}

// Back to a poster while the window changes width (the page is laid out
// again as it comes back, or the window is made larger): the poster that
// has the keyboard stays shown, ringed, and drawn in its own place.
TEST_P(KeyboardGridTest, BackToAPosterKeepsItShownAsTheWindowWidens) {
  ASSERT_NO_FATAL_FAILURE(openGrid());
  const int at = downToRow(13);
  ASSERT_GE(at, 0);
  press(Qt::Key_Return);
  ASSERT_TRUE(test::keyboardOnDrawn(screen->window, QStringLiteral("playButton")));
  const QSize size = GetParam().size;
  screen->resize({size.width() / 3, size.height()});
  press(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->shown(cell(at)) != nullptr; }, 10000));
  screen->resize(size);
  ASSERT_TRUE(test::keyboardOnDrawn(screen->window, cell(at)));
  QQuickItem* poster = screen->window.activeFocusItem();
  EXPECT_TRUE(QTest::qWaitFor([&] { return shownWhole(poster); }, 5000)) << shownWhole(poster).message();
  EXPECT_TRUE(test::keyboardOnDrawn(screen->window, cell(at)));
  EXPECT_TRUE(eachInItsPlace());
  shoot(QStringLiteral("return-wider"));
}

// The window made narrower with the keyboard on a poster far down the grid
// (one the keys reached, not one come back to): the grid lays out fewer
// columns, and the poster is shown where it then stands, ringed, with no key.
TEST_P(KeyboardGridTest, APosterTheKeysReachedStaysShownAsTheWindowNarrows) {
  ASSERT_NO_FATAL_FAILURE(openGrid());
  const int at = downToRow(6);
  ASSERT_GE(at, 0);
  const int wide = columns();
  const QSize size = GetParam().size;
  screen->resize({size.width() * 7 / 10, size.height()});
  ASSERT_TRUE(QTest::qWaitFor([&] { return columns() < wide; }, 5000));
  QQuickItem* poster = screen->window.activeFocusItem();
  EXPECT_TRUE(QTest::qWaitFor([&] { return shownWhole(poster); }, 5000)) << shownWhole(poster).message();
  EXPECT_TRUE(test::keyboardOnDrawn(screen->window, cell(at)));
  EXPECT_TRUE(eachInItsPlace());
  shoot(QStringLiteral("narrower"));
}

// Tab from the sidebar's last control goes into Home; whatever Tab gives
// the keyboard is scrolled into view, ringed.
TEST_P(KeyboardGridTest, TabIntoHomeScrollsWhatItReachesIntoView) {
  ASSERT_NO_FATAL_FAILURE(open("/home"));
  QQuickItem* profile = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (profile = screen->shown(QStringLiteral("profileButton"))) != nullptr; }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->shown(QStringLiteral("homeRows")) != nullptr; }, 10000));
  profile->forceActiveFocus(Qt::TabFocusReason);
  const QQuickItem* sidebar = screen->shown(QStringLiteral("sidebar"));
  for (int i = 0; i < 12; ++i) {
    press(Qt::Key_Tab);
    QQuickItem* focus = screen->window.activeFocusItem();
    SCOPED_TRACE("Tab " + std::to_string(i + 1) + " on " + describe(focus).toStdString());
    if (sidebar->isAncestorOf(focus)) break;
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownWhole(focus); }, 5000)) << shownWhole(focus).message();
    EXPECT_TRUE(test::focusRingDrawn(screen->window));
  }
  shoot(QStringLiteral("home-tab"));
}

// Tab walks Home in the order it reads, also once the rows and their cards
// have been made again by scrolling: along a row through every card, made
// or not yet, then on to the next row.
TEST_P(KeyboardGridTest, TabWalksHomeInReadingOrderAfterScrolling) {
  // Every row of Home filled: more rows than the window holds.
  app().data.seed([](SQLite::Database& db) {
    for (const char* id : {"n1", "n2", "n3", "s1"}) {
      test::seedFavorite(db, {.contentId = id});
      test::seedPlayback(db, {.contentId = id, .watchedAtMs = 1'700'000'000'000});
    }
    for (int i = 0; i < 8; ++i) {
      test::seedSeries(db, {.id = "tabseries" + std::to_string(i),
                            .title = "Series " + std::to_string(i),
                            .addedAt = 1'800'000'000'000 - i * 1000});
      test::seedFavorite(db, {.contentId = movie(i).toStdString(), .type = "movie"});
    }
  });
  struct Unseed {
    ~Unseed() {
      test::shellApp().data.seed([](SQLite::Database& db) {
        db.exec("DELETE FROM favorites WHERE profile_id = 'me'");
        db.exec("DELETE FROM playback_entries WHERE profile_id = 'me'");
        db.exec("DELETE FROM series WHERE id LIKE 'tabseries%'");
      });
    }
  } unseed;
  ASSERT_NO_FATAL_FAILURE(open("/home"));
  QQuickItem* rows = nullptr;
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return (rows = screen->shown(QStringLiteral("homeRows"))) != nullptr; }, 10000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return screen->shown(QStringLiteral("homeRow-recentMovies")) != nullptr; }, 10000));
  // Down to the last row and back up: the rows above are made again.
  rows->forceActiveFocus(Qt::TabFocusReason);
  const int count = rows->property("count").toInt();
  const auto step = [&](Qt::Key key) {
    press(key);
    QQuickItem* focus = screen->window.activeFocusItem();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownWhole(focus); }, 5000));
  };
  for (int i = 0; i < count; ++i) step(Qt::Key_Down);
  for (int i = 0; i < count; ++i) step(Qt::Key_Up);
  const QQuickItem* sidebar = screen->shown(QStringLiteral("sidebar"));
  // Where the keyboard is: its row and its card's place in the row (-1: See all).
  const auto where = [&] {
    QQuickItem* focus = screen->window.activeFocusItem();
    std::pair<QString, int> stop{describe(focus), -1};
    for (QQuickItem* up = focus; up && up != rows; up = up->parentItem()) {
      bool card = false;
      if (const int index = up->property("index").toInt(&card); card && stop.second < 0) stop.second = index;
      if (up->objectName().startsWith(QStringLiteral("homeRow-"))) stop.first = up->objectName();
    }
    return stop;
  };
  // Shift+Tab from the second row's first card goes back to the first row's last.
  for (int i = 0; i < 4; ++i) press(Qt::Key_Tab);
  EXPECT_EQ(where(), std::make_pair(QStringLiteral("homeRow-recentChannels"), 0));
  press(Qt::Key_Backtab);
  EXPECT_EQ(where(), std::make_pair(QStringLiteral("homeRow-favoriteChannels"), 3));
  for (int i = 0; i < 3; ++i) press(Qt::Key_Backtab);
  std::vector<std::pair<QString, int>> walked;
  for (int i = 0; i < 80 && !sidebar->isAncestorOf(screen->window.activeFocusItem()); ++i) {
    if (walked.empty() || walked.back() != where()) walked.push_back(where());
    press(Qt::Key_Tab);
  }
  QString all;
  for (const auto& [row, card] : walked) all += row.mid(8) + u':' + QString::number(card) + u' ';
  SCOPED_TRACE(all.toStdString());
  // Every row, top down, each in one stretch: See all where it has one, then
  // every card in order (Live Now's count depends on the guide).
  const std::vector<std::pair<QString, int>> rowsInOrder{
      {QStringLiteral("homeRow-favoriteChannels"), 4}, {QStringLiteral("homeRow-recentChannels"), 4},
      {QStringLiteral("homeRow-liveNow"), -1},         {QStringLiteral("homeRow-recentMovies"), 16},
      {QStringLiteral("homeRow-recentSeries"), 8},     {QStringLiteral("homeRow-favoriteMovies"), 8}};
  auto stop = walked.begin();
  for (const auto& [row, cards] : rowsInOrder) {
    SCOPED_TRACE(row.toStdString());
    ASSERT_TRUE(stop != walked.end() && stop->first == row);
    if (stop->second == -1) ++stop;
    int card = 0;
    for (; stop != walked.end() && stop->first == row; ++stop, ++card) ASSERT_EQ(stop->second, card);
    if (cards >= 0) {
      EXPECT_EQ(card, cards);
    }
  }
  EXPECT_TRUE(stop == walked.end()) << "then out to the sidebar";

  // Now the page is scrolled to its end and each row to its last card. Tab
  // from the sidebar comes in at the top row, not the first row still made.
  screen->shown(QStringLiteral("profileButton"))->forceActiveFocus(Qt::TabFocusReason);
  press(Qt::Key_Tab);
  EXPECT_EQ(where(), std::make_pair(QStringLiteral("homeRow-favoriteChannels"), -1));
  // A row's cards are entered at the first, also while the row shows its last.
  for (int i = 0; i < 20 && where().first != QStringLiteral("homeRow-recentMovies"); ++i) press(Qt::Key_Tab);
  ASSERT_EQ(where(), std::make_pair(QStringLiteral("homeRow-recentMovies"), -1));
  press(Qt::Key_Tab);
  EXPECT_EQ(where(), std::make_pair(QStringLiteral("homeRow-recentMovies"), 0));
  // Scrolled to it whole, its ring's halo too.
  constexpr qreal kHalo = 6;
  QQuickItem* first = screen->window.activeFocusItem();
  EXPECT_TRUE(QTest::qWaitFor([&] { return shownWhole(first, kHalo); }, 5000))
      << shownWhole(first, kHalo).message();
  // Along the row by the arrows and back: the row keeps each card whole, its
  // halo too, also where the row scrolls on its own.
  for (const Qt::Key key : {onward(), backward()}) {
    if (key == backward()) {
      // Past the last card, See all; the row ends there.
      press(onward());
      EXPECT_EQ(where(), std::make_pair(QStringLiteral("homeRow-recentMovies"), -1));
      press(onward());
      EXPECT_EQ(where(), std::make_pair(QStringLiteral("homeRow-recentMovies"), -1))
          << "See all leads back into the row";
      press(backward());
      EXPECT_EQ(where(), std::make_pair(QStringLiteral("homeRow-recentMovies"), 15));
    }
    for (int i = 0; i < 15; ++i) {
      press(key);
      QQuickItem* card = screen->window.activeFocusItem();
      ASSERT_TRUE(QTest::qWaitFor([&] { return shownWhole(card, kHalo); }, 5000))
          << "step " << i << ": " << shownWhole(card, kHalo).message();
    }
  }
  ASSERT_EQ(where(), std::make_pair(QStringLiteral("homeRow-recentMovies"), 0));
  // Back from a row's See all: the row above at its last card.
  press(Qt::Key_Backtab);
  press(Qt::Key_Backtab);
  QQuickItem* liveNow = test::findItem(rows, QStringLiteral("homeRow-liveNow"));
  ASSERT_NE(liveNow, nullptr);
  const int liveCards = test::findItem(liveNow, QStringLiteral("sectionTiles"))->property("count").toInt();
  EXPECT_EQ(where(), std::make_pair(QStringLiteral("homeRow-liveNow"), liveCards - 1));

  // Shift+Tab from the sidebar's first entry, the page at its top: the page's
  // very last card, made or not. Twice: the rows made differ the second time.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < count; ++i) step(Qt::Key_Up);
    QQuickItem* destinations = screen->shown(QStringLiteral("destinationList"));
    ASSERT_NE(destinations, nullptr);
    destinations->setProperty("currentIndex", 0);
    destinations->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(sidebar->isAncestorOf(screen->window.activeFocusItem()));
    press(Qt::Key_Backtab);
    EXPECT_EQ(where(), std::make_pair(QStringLiteral("homeRow-favoriteMovies"), 7))
        << "on " << where().first.toStdString() << ":" << where().second;
    QQuickItem* last = screen->window.activeFocusItem();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownWhole(last, kHalo); }, 5000))
        << shownWhole(last, kHalo).message();
  }
}

// With the ad after the eighth poster, the grids before and after it read
// as one: Down and Up cross the ad in the column they left.
TEST_P(KeyboardGridTest, TheGridsAroundTheAdContinueAtTheSameColumn) {
  test::storeHouseFeed(*app().container);
  test::startHouseAds(*app().container, app().adNow);
  struct NoAds {
    ~NoAds() { test::shellApp().container->set(houseAdFeedProvider, HouseAdFeed{}); }
  } noAds;
  ASSERT_NO_FATAL_FAILURE(openGrid());
  QQuickItem* ad = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (ad = screen->shown(QStringLiteral("moviesInlineAd"))) != nullptr && ad->height() > 100; },
      10000));
  const int n = columns();
  ASSERT_GE(n, 3);
  // The lead grid holds the first eight posters; its last row is short.
  const int lastRow = 7 / n * n;
  const QString adName = QStringLiteral("moviesInlineAd");
  // Down the lead grid's column 1, across the ad, into the grid below.
  EXPECT_TRUE(lands(onward(), cell(1)));
  for (int from = 1; from + n <= 7; from += n) ASSERT_TRUE(lands(Qt::Key_Down, cell(from + n)));
  EXPECT_TRUE(lands(Qt::Key_Down, adName));
  // The ninth poster stands in column 0 of the grid below: column 1 is the tenth.
  EXPECT_TRUE(lands(Qt::Key_Down, cell(8 + 1)));
  EXPECT_TRUE(lands(onward(), cell(8 + 2)));
  EXPECT_TRUE(lands(Qt::Key_Up, adName));
  // Up into the lead grid's last row at column 2, or its last poster.
  EXPECT_TRUE(lands(Qt::Key_Up, cell(std::min(lastRow + 2, 7))));
  shoot(QStringLiteral("ad"));
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyboardGridTest,
                         ::testing::Values(Screen{"en", {1280, 800}}, Screen{"ar", {1280, 800}},
                                           Screen{"en", {900, 600}}, Screen{"ar", {900, 600}}),
                         [](const auto& info) { return info.param.name(); });

}  // namespace
}  // namespace kelv
