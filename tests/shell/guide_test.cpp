// The guide over a real catalogue and guide: its geometry, rows made only
// when shown, one shared horizontal offset, and the path from a programme
// cell through the sheet to playback.
#include "features/guide/application/guide_providers.h"
#include "features/guide/domain/guide_geometry.h"
#include "features/guide/presentation/guide_view_model.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "features/player/application/player_session_controller.h"
#include "features/profiles/application/active_profile.h"
#include "l10n/l10n.h"
#include "shell_app.h"
#include "support/catalogue_seed.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

namespace kelv {
namespace {

using std::chrono::minutes;

// Truncates the system clock to millisecond precision so it converts to UtcTime, the type the
// guide geometry and the seeded programme times use.
UtcTime nowUtc() {
  return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

// Milliseconds since the epoch, the form seedProgram takes for a programme's start and end.
std::int64_t ms(UtcTime t) { return t.time_since_epoch().count(); }

// Opened at 14:37:21, the window starts at 12:00, the start of the hour two hours earlier. The now
// offset is 157 minutes at 4 px a minute, less 120 (628 − 120 = 508), and the expectation leaves
// out the 21 seconds. The offset is clamped to 0 at the window start and to strip width minus
// viewport at the far end: 26 hours × 240 px = 6240, less the 900 px viewport.
TEST(GuideGeometryTest, WindowJumpAndCellsFollowTheFixedGrid) {
  const QDateTime opened(QDate(2026, 3, 10), QTime(14, 37, 21), Qt::LocalTime);
  const QDateTime start = guide::windowStartFor(opened);
  EXPECT_EQ(start, QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::LocalTime));
  const UtcTime s = guide::utcOf(start);
  EXPECT_DOUBLE_EQ(guide::nowOffset(s, guide::utcOf(opened), 900), 508) << "157 min × 4 − 120";
  EXPECT_DOUBLE_EQ(guide::nowOffset(s, s, 900), 0) << "clamped at the start";
  EXPECT_DOUBLE_EQ(guide::nowOffset(s, s + std::chrono::hours(30), 900), 6240 - 900) << "clamped at the end";

  struct Case {
    const char* what;
    int startMinute;  // from the window start
    int endMinute;
    double left;
    double width;
  } cases[] = {
      {"an hour from the start", 0, 60, 0, 240},
      {"a 5-minute programme takes the minimum width", 60, 65, 240, 24},
      {"11:30-12:30 starts 120 px before the strip", -30, 30, -120, 240},
      {"a programme past the strip's end keeps its width", 25 * 60 + 30, 27 * 60, 6120, 360},
  };
  // Every case places a programme by minutes from the window start. A cell's left edge and width
  // are 4 px per minute (60 min → 240 px), but a 5-minute programme gets 24 px rather than 20. A
  // programme starting 30 minutes early gets a negative left. One that runs past 6240 keeps its
  // full 90-minute width of 360 px.
  for (const Case& c : cases) {
    EpgProgram p;
    p.startUtc = s + minutes(c.startMinute);
    p.endUtc = s + minutes(c.endMinute);
    const auto span = guide::cellSpan(p, s);
    EXPECT_DOUBLE_EQ(span.left, c.left) << c.what;
    EXPECT_DOUBLE_EQ(span.width, c.width) << c.what;
  }
}

// The viewport is 1000 px. The offset changes only when the cell is out of view: a right overflow
// aligns the cell's right edge (1400 + 240 − 1000 = 640). A left overflow or a too-wide cell
// aligns its left edge. A negative left clamps to 0, and the result never exceeds 6240 − 1000.
TEST(GuideGeometryTest, RevealMovesTheOffsetJustEnough) {
  struct Case {
    const char* what;
    double offset, left, width, expected;
  } cases[] = {
      {"a cell in view stays put", 500, 600, 200, 500},
      {"a cell past the right edge comes in at the right", 500, 1400, 240, 1400 + 240 - 1000},
      {"a cell left of the view comes in at the left", 500, 240, 120, 240},
      {"a cell wider than the view shows its start", 500, 1200, 1500, 1200},
      {"a cell started before the window goes to 0", 500, -120, 240, 0},
      {"the offset never passes the end", 0, 6200, 240, 6240 - 1000},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(guide::revealOffset(c.offset, c.left, c.width, 1000), c.expected) << c.what;
  }
}

// All GuideTest cases share one shell app and one catalogue, seeded once per suite. Later tests
// therefore see the player session and routing that earlier ones left behind.
class GuideTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Programmes are seeded relative to the real clock so that they are on air when the page
    // opens. The window bounds, by contrast, come from the guide's own clock.
    const UtcTime now = nowUtc();
    // The page's window, from the guide's clock, which stands still in tests.
    const UtcTime windowStart =
        guide::utcOf(guide::windowStartFor(guide::localOf(app().container->read(guideClockProvider)())));
    // Seeds 65 channels in one category; the view model exposes 60 of them as rows, as
    // HourLabelsStartTwoHoursBeforeTheCurrentHour checks.
    app().data.seed([now, windowStart](SQLite::Database& db) {
      test::seedCategory(db, {.id = "guide", .name = "Guide", .sortIndex = 9});
      // g0 has a programme on air and two after it; g1 has no guide id; g2
      // a guide id without programmes; the rest one programme each.
      for (int i = 0; i < 65; ++i) {
        const std::string id = "g" + std::to_string(i);
        std::optional<std::string> tvg;
        // Only g1 is left without a guide id.
        if (i != 1) tvg = id + ".tv";
        test::seedChannel(db, {.id = id,
                               .name = "Guide " + std::to_string(i),
                               .categoryId = "guide",
                               .number = 100 + i,
                               .tvgId = tvg});
        // Channels g3 to g64 each get one programme from 20 minutes ago to 40 minutes ahead, so
        // every such row has an on-air cell.
        if (i > 2) {
          test::seedProgram(db, {.tvgId = id + ".tv",
                                 .startMs = ms(now - minutes(20)),
                                 .endMs = ms(now + minutes(40)),
                                 .title = "Show " + std::to_string(i)});
        }
      }
      // Fetched with g3's row but with nothing on the strip: one ends where
      // the window starts, one starts where it ends.
      test::seedProgram(db, {.tvgId = "g3.tv",
                             .startMs = ms(windowStart - minutes(30)),
                             .endMs = ms(windowStart),
                             .title = "Gone"});
      test::seedProgram(db, {.tvgId = "g3.tv",
                             .startMs = ms(windowStart + std::chrono::hours(guide::kHours)),
                             .endMs = ms(windowStart + std::chrono::hours(guide::kHours + 1)),
                             .title = "Late"});
      // g0's three programmes run back to back and later become cells 0, 1 and 2. They are a
      // one-hour programme on air, a 270-minute film (1080 px) and a 5-minute programme that falls
      // back to the 24 px minimum.
      test::seedProgram(db, {.tvgId = "g0.tv",
                             .startMs = ms(now - minutes(30)),
                             .endMs = ms(now + minutes(30)),
                             .title = "Morning news"});
      test::seedProgram(db, {.tvgId = "g0.tv",
                             .startMs = ms(now + minutes(30)),
                             .endMs = ms(now + minutes(300)),
                             .title = "Long film"});
      test::seedProgram(db, {.tvgId = "g0.tv",
                             .startMs = ms(now + minutes(300)),
                             .endMs = ms(now + minutes(305)),
                             .title = "Short"});
    });
  }

  // Each test signs in and routes to /guide before building its window, so the app-level window in
  // WatchLiveFromTheSheetLeavesTheKeyboardWithThePlayer opens on the guide.
  void SetUp() override {
    app().signIn("guide");
    app().router().go(QStringLiteral("/guide"));
  }

  static test::ShellApp& app() { return test::shellApp(); }

  // The guide page in a window, shown and laid out with its first rows.
  static void open(test::QmlWindow& page) {
    // Fatal assertions inside this static helper only leave the helper; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE so that a failure also stops the test. Waiting for g0's first cell
    // and row g5 means the first rows are laid out and g0's programmes have loaded.
    ASSERT_NE(page.item, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.window));
    KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("guideCell-g0-0")) != nullptr &&
                   page.find<QQuickItem>(QStringLiteral("guideRow-g5")) != nullptr);
  }

  // Returns the item's centre in scene coordinates, which is what QTest::mouseClick expects when
  // given the window.
  static QPoint centreOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
  }
};

TEST_F(GuideTest, HourLabelsStartTwoHoursBeforeTheCurrentHour) {
  // Uses a fixed opening time of 14:37. The 26 hour labels run from 12:00 through midnight to
  // 13:00 the next day (12 labels up to 23:00, 14 from 00:00).
  GuideViewModel guide(*app().container, QDateTime(QDate(2026, 3, 10), QTime(14, 37), Qt::LocalTime));
  const QStringList labels = guide.hourLabels();
  ASSERT_EQ(labels.size(), 26);
  EXPECT_EQ(labels.front(), QStringLiteral("12:00"));
  EXPECT_EQ(labels.back(), QStringLiteral("13:00"));
  // The tester is attached before the rows arrive, so every signal the channel model emits while
  // loading is checked and fails fatally.
  QAbstractItemModelTester tester(guide.channels(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  KELV_WAIT_EQ(guide.status(), QStringLiteral("ready"));
  EXPECT_EQ(guide.channels()->rowCount(), 60) << "65 channels in the category, 60 rows";
}

// A 600 px tall window shows only a few rows. Fewer than 15 of the 65 row items may exist, and no
// row-programmes provider may exist for g50, whose row is never shown.
TEST_F(GuideTest, OnlyShownRowsAreMadeAndFetched) {
  test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/guide/presentation/GuideScreen.qml"), {},
                       {1280, 600});
  ASSERT_NO_FATAL_FAILURE(open(page));
  // Counts the row items that currently exist by looking up each of the 65 object names.
  const auto rows = [&page] {
    int made = 0;
    for (int i = 0; i < 65; ++i) {
      made += page.find<QQuickItem>(QStringLiteral("guideRow-g%1").arg(i)) != nullptr ? 1 : 0;
    }
    return made;
  };
  EXPECT_LT(rows(), 15);
  EXPECT_TRUE(app().container->exists(rowProgramsProvider("g3.tv")));
  EXPECT_FALSE(app().container->exists(rowProgramsProvider("g50.tv"))) << "a row never shown fetches nothing";

  // Without a guide id, and with one but no programmes: "No guide data".
  for (const char* row : {"guideRow-g1", "guideRow-g2"}) {
    auto* noData = test::QmlWindow::findIn(page.find<QQuickItem>(QString::fromLatin1(row)),
                                           QStringLiteral("guideNoData"));
    ASSERT_NE(noData, nullptr) << row;
    EXPECT_TRUE(noData->property("visible").toBool()) << row;
  }
  auto* withData = test::QmlWindow::findIn(page.find<QQuickItem>(QStringLiteral("guideRow-g0")),
                                           QStringLiteral("guideNoData"));
  EXPECT_FALSE(withData->property("visible").toBool());
}

TEST_F(GuideTest, KeysWheelAndNowMoveOneOffsetThatEveryRowShows) {
  test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/guide/presentation/GuideScreen.qml"), {},
                       {1280, 800});
  ASSERT_NO_FATAL_FAILURE(open(page));
  auto* guide = page.item->property("viewModel").value<GuideViewModel*>();
  ASSERT_NE(guide, nullptr);
  const double atNow = guide->offset();
  // The tolerance is 4 px, one minute of time, because the real clock moves between opening the
  // page and this check.
  EXPECT_NEAR(atNow, guide::nowOffset(guide->windowStartUtc(), nowUtc(), guide->viewportWidth()), 4);

  // Checks that every row's strip sits at x = −offset, which is one shared offset. One is added to
  // both sides because qFuzzyCompare cannot compare against zero. An empty result counts as
  // failure so the check cannot pass vacuously.
  const auto allStripsAt = [&page](double offset) {
    const auto strips = test::QmlWindow::findAllIn(page.window.contentItem(), QStringLiteral("guideStrip"));
    if (strips.isEmpty()) return false;
    for (QObject* strip : strips) {
      if (!qFuzzyCompare(strip->property("x").toDouble() + 1, -offset + 1)) return false;
    }
    return true;
  };
  EXPECT_TRUE(allStripsAt(atNow));

  // Right from the channel reaches the programme on air, then the next ones;
  // the long film and the short programme after it are brought into view.
  page.find<QQuickItem>(QStringLiteral("guideChannel-g0"))->forceActiveFocus();
  // The first Right moves from the channel cell to the on-air programme. Two more Rights reach
  // cell 2, which starts 300 minutes ahead and so lies off the right side of the view.
  QTest::keyClick(&page.window, Qt::Key_Right);
  EXPECT_TRUE(page.find<QQuickItem>(QStringLiteral("guideCell-g0-0"))->hasActiveFocus());
  QTest::keyClick(&page.window, Qt::Key_Right);
  QTest::keyClick(&page.window, Qt::Key_Right);
  auto* shortCell = page.find<QQuickItem>(QStringLiteral("guideCell-g0-2"));
  EXPECT_TRUE(shortCell->hasActiveFocus());
  // The cell's position relative to the viewport must lie fully inside it, and the offset must
  // have grown for that to happen.
  const double left = shortCell->x() - guide->offset();
  EXPECT_GE(left, 0);
  EXPECT_LE(left + shortCell->width(), guide->viewportWidth());
  EXPECT_GT(guide->offset(), atNow);
  EXPECT_TRUE(allStripsAt(guide->offset()));

  // Down past a row without programmes lands on its channel cell, then on
  // the programme of the row below under the same time.
  QTest::keyClick(&page.window, Qt::Key_Down);
  EXPECT_TRUE(page.find<QQuickItem>(QStringLiteral("guideChannel-g1"))->hasActiveFocus());
  // g2 has no programmes either; the following Down reaches g3's on-air cell.
  QTest::keyClick(&page.window, Qt::Key_Down);
  QTest::keyClick(&page.window, Qt::Key_Down);
  EXPECT_TRUE(page.find<QQuickItem>(QStringLiteral("guideCell-g3-0"))->hasActiveFocus());

  // Shift with the wheel moves time; "Now" comes back.
  const double before = guide->offset();
  auto* grid = page.find<QQuickItem>(QStringLiteral("guideGrid"));
  // A point inside the grid, so the wheel event reaches the grid rather than the channel column.
  const QPointF at = grid->mapToScene(QPointF(600, 100));
  // One wheel notch up (angle delta 120) with Shift held, and no pixel delta. The offset must
  // drop, which moves the view back in time.
  QWheelEvent wheel(at, page.window.mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::ShiftModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&page.window, &wheel);
  EXPECT_LT(guide->offset(), before);
  EXPECT_TRUE(allStripsAt(guide->offset()));
  QTest::mouseClick(&page.window, Qt::LeftButton, {},
                    centreOf(page.find<QQuickItem>(QStringLiteral("guideNowButton"))));
  // The Now button restores the offset to within one minute of its opening value.
  EXPECT_NEAR(guide->offset(), atNow, 4);
}

// The keyboard reaches only what the strip shows: a programme fetched with the
// row but wholly before or after the window gets no cell at either end.
TEST_F(GuideTest, AProgrammeWithNothingOnTheStripHasNoCell) {
  test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/guide/presentation/GuideScreen.qml"), {},
                       {1280, 800});
  ASSERT_NO_FATAL_FAILURE(open(page));
  auto* guide = page.item->property("viewModel").value<GuideViewModel*>();
  ASSERT_NE(guide, nullptr);
  // The titles of the row's cells, in strip order.
  const auto titles = [&page] {
    // Walks every descendant of g3's row breadth first, collecting its cells. They are then sorted
    // by x so the titles come out in strip order.
    QList<QQuickItem*> cells;
    QList<QQuickItem*> queue{page.find<QQuickItem>(QStringLiteral("guideRow-g3"))};
    while (!queue.isEmpty()) {
      QQuickItem* next = queue.takeFirst();
      if (next->objectName().startsWith(QStringLiteral("guideCell-g3-"))) cells << next;
      queue << next->childItems();
    }
    std::sort(cells.begin(), cells.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
    QStringList out;
    for (const QQuickItem* cell : cells) out << cell->property("title").toString();
    return out;
  };
  // Checks both ends of the strip. At offset 0 only "Show 3" has a cell, not "Gone", which ends at
  // the window start. At the maximum offset no cell at all is expected, so "Late", which starts at
  // the window end, has none.
  for (const double offset : {0.0, guide->maxOffset()}) {
    guide->setOffset(offset);
    // Waits until the view model reports the offset that was just set before reading the cells.
    KELV_WAIT_TRUE(guide->offset() == offset);
    EXPECT_EQ(titles().join(QStringLiteral(", ")).toStdString(), offset == 0 ? "Show 3" : "") << offset;
  }
}

TEST_F(GuideTest, ClickingAProgrammeOpensTheSheetAndWatchLivePlaysTheChannel) {
  test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/guide/presentation/GuideScreen.qml"), {},
                       {1280, 800});
  ASSERT_NO_FATAL_FAILURE(open(page));
  // Clicks g0's first cell, the programme on air, "Morning news".
  QTest::mouseClick(&page.window, Qt::LeftButton, {},
                    centreOf(page.find<QQuickItem>(QStringLiteral("guideCell-g0-0"))));

  auto* sheet = page.find<QObject>(QStringLiteral("programSheet"));
  ASSERT_NE(sheet, nullptr);
  KELV_WAIT_TRUE(sheet->property("opened").toBool());
  EXPECT_EQ(page.find<QObject>(QStringLiteral("sheetTitle"))->property("text").toString(),
            QStringLiteral("Morning news"));
  // The sheet's info line begins with the channel's name followed by " · ".
  EXPECT_TRUE(page.find<QObject>(QStringLiteral("sheetInfo"))
                  ->property("text")
                  .toString()
                  .startsWith(QStringLiteral("Guide 0 · ")));
  EXPECT_FALSE(page.find<QQuickItem>(QStringLiteral("watchFromStartButton"))->isVisible())
      << "no catch-up: only Watch live";
  auto* watch = page.find<QQuickItem>(QStringLiteral("watchLiveButton"));
  // Focus moves to Watch live as the sheet opens, so Return alone would play the channel.
  EXPECT_TRUE(watch->hasActiveFocus());
  QTest::mouseClick(&page.window, Qt::LeftButton, {}, centreOf(watch));
  EXPECT_EQ(app().router().location(), QStringLiteral("/player"));
  // The session may still hold what an earlier test played.
  KELV_WAIT_TRUE(app().container->read(playerSessionProvider).nowPlaying &&
                 app().container->read(playerSessionProvider).nowPlaying->contentRef().contentId == "g0");
}

// In the app: Watch live from a programme's sheet opens the player over the
// guide, and the keyboard stays with the player once the sheet has closed,
// not with the cell under it that opened the sheet.
TEST_F(GuideTest, WatchLiveFromTheSheetLeavesTheKeyboardWithThePlayer) {
  // Loads the whole app rather than the guide page alone, so the player opens over the guide
  // through the app's routing.
  test::QmlWindow window(QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {}, {1280, 800});
  ASSERT_NO_FATAL_FAILURE(open(window));
  auto* cell = window.find<QQuickItem>(QStringLiteral("guideCell-g0-0"));
  cell->forceActiveFocus();
  // Return on the focused cell opens its sheet, the keyboard counterpart of the click in the
  // previous test.
  QTest::keyClick(&window.window, Qt::Key_Return);
  auto* sheet = window.find<QObject>(QStringLiteral("programSheet"));
  ASSERT_NE(sheet, nullptr);
  KELV_WAIT_TRUE(sheet->property("opened").toBool());
  KELV_WAIT_TRUE(window.find<QQuickItem>(QStringLiteral("watchLiveButton"))->hasActiveFocus());
  QTest::keyClick(&window.window, Qt::Key_Return);
  EXPECT_EQ(app().router().location(), QStringLiteral("/player"));
  KELV_WAIT_TRUE(!sheet->property("visible").toBool());
  KELV_WAIT_TRUE(window.find<QQuickItem>(QStringLiteral("error-view")) != nullptr);
  // Takes the parent of the item named "error-view" as the player, the item that should hold the
  // keyboard focus.
  QQuickItem* player = window.find<QQuickItem>(QStringLiteral("error-view"))->parentItem();
  KELV_WAIT_TRUE(
      window.window.activeFocusItem() != nullptr &&
      (window.window.activeFocusItem() == player || player->isAncestorOf(window.window.activeFocusItem())));
  // Delivers any posted events so that a late focus change back to the cell would show up before
  // the final check.
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(cell->hasActiveFocus());
  // Routes back to /guide so later tests that share the app start from the guide.
  app().router().go(QStringLiteral("/guide"));
}

}  // namespace
}  // namespace kelv
