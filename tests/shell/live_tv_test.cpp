// The live TV page over a real catalogue: channel rows, actions and the
// wiring of its QML with real key events.
#include "domain/repositories/repository_providers.h"
#include "features/ads/application/ad_providers.h"
#include "features/ads/data/house_ad_service.h"
#include "features/categories/application/category_preferences.h"
#include "features/categories/application/category_providers.h"
#include "features/categories/application/live_categories.h"
#include "features/categories/presentation/category_browser_model.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "features/live_tv/presentation/channel_list_model.h"
#include "features/live_tv/presentation/live_tv_view_model.h"
#include "features/profiles/application/active_profile.h"
#include "l10n/l10n.h"
#include "shell_app.h"
#include "support/catalogue_seed.h"
#include "support/focus_ring.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <future>

namespace kelv {
namespace {

// Builds `count` channels with ids "c0" to "c(count-1)" and matching names, all other fields left
// at their defaults; numbered(3) gives c0, c1, c2.
std::vector<Channel> numbered(int count) {
  std::vector<Channel> out;
  for (int i = 0; i < count; ++i) {
    Channel c;
    c.id = "c" + std::to_string(i);
    c.name = "Channel " + std::to_string(i);
    out.push_back(std::move(c));
  }
  return out;
}

// The ad row sits at row 8, just after the eighth channel. Eight channels give eight rows and no
// ad. Nine give ten rows: the ad at row 8 and c8 pushed down to row 9.
TEST(ChannelListModelTest, AdRowOnlyWhenMoreChannelsThanItsPosition) {
  ChannelListModel model;
  // With Fatal reporting, the tester aborts the test the moment the model's rows, indexes or
  // change signals disagree, so every later setChannels is checked as well.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.setChannels(numbered(8));
  EXPECT_EQ(model.rowCount(), 8);
  EXPECT_FALSE(model.showsAd());

  model.setChannels(numbered(9));
  // ASSERT rather than EXPECT, because the index lookups below rely on there being ten rows.
  ASSERT_EQ(model.rowCount(), 10);
  EXPECT_TRUE(model.data(model.index(8), ChannelListModel::IsAdRole).toBool());
  EXPECT_EQ(model.data(model.index(9), ChannelListModel::ChannelIdRole).toString(), QStringLiteral("c8"));
  EXPECT_EQ(model.data(model.index(7), ChannelListModel::ChannelIdRole).toString(), QStringLiteral("c7"));
  // The ad row has no channel behind it, so channelAt gives null there rather than a neighbour's
  // channel.
  EXPECT_EQ(model.channelAt(8), nullptr);
}

TEST(ChannelListModelTest, RowMarksFollowTheChannelGuideAndFavourites) {
  ChannelListModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  auto channels = numbered(2);
  // Channel 0 gets a time-shift and a guide id but no number; channel 1 gets only a number. Each
  // role can then be seen set on one row and unset on the other.
  channels[0].timeshiftHours = 2;
  channels[0].tvgId = "tv.0";
  channels[1].channelNumber = 7;
  model.setChannels(channels);
  const auto at = [&model](int row, int role) { return model.data(model.index(row), role); };
  EXPECT_TRUE(at(0, ChannelListModel::CatchupRole).toBool()) << "time-shift alone marks catch-up";
  EXPECT_FALSE(at(1, ChannelListModel::CatchupRole).toBool());
  // A channel without a number shows an empty string, not "0".
  EXPECT_EQ(at(0, ChannelListModel::NumberRole).toString(), QString());
  EXPECT_EQ(at(1, ChannelListModel::NumberRole).toString(), QStringLiteral("7"));
  // Before any guide is set there is no programme to measure, and progress reads -1.
  EXPECT_EQ(at(0, ChannelListModel::ProgressRole).toDouble(), -1);

  // The programme runs from 30 minutes before now to 30 minutes after. Its progress is about 30/60
  // = 0.5, and the 0.05 tolerance allows three minutes of drift on that hour.
  const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  NowNext entry;
  EpgProgram news;
  news.channelTvgId = "tv.0";
  news.title = "Evening news";
  news.startUtc = now - std::chrono::minutes(30);
  news.endUtc = now + std::chrono::minutes(30);
  entry.now = news;
  // The guide is keyed by tvgId, so "tv.0" reaches channel 0. Favourites are keyed by channel id,
  // so "c1" marks channel 1.
  model.setGuide({{"tv.0", entry}});
  model.setFavorites({"c1"});
  EXPECT_EQ(at(0, ChannelListModel::ProgramRole).toString(), QStringLiteral("Evening news"));
  EXPECT_NEAR(at(0, ChannelListModel::ProgressRole).toDouble(), 0.5, 0.05);
  EXPECT_TRUE(at(1, ChannelListModel::FavoriteRole).toBool());
  EXPECT_FALSE(at(0, ChannelListModel::FavoriteRole).toBool());
}

// A new list that keeps most channels changes the rows it must, the ad row
// staying at its position; the rows that stay are the same rows (their
// delegates, and the keyboard on one, stay too). A list of other channels
// starts afresh.
TEST(ChannelListModelTest, ListsThatKeepMostChannelsChangeInPlace) {
  // Like numbered, but takes the exact numbers, so a case can reorder the list, leave gaps or use
  // ids the first list never had.
  const auto ids = [](std::initializer_list<int> numbers) {
    std::vector<Channel> out;
    for (const int n : numbers) {
      Channel c;
      c.id = "c" + std::to_string(n);
      c.name = "Channel " + std::to_string(n);
      out.push_back(std::move(c));
    }
    return out;
  };
  // Each case gives a label for failure output, the list shown first, the list set over it, and
  // whether the update is expected to happen without a model reset.
  const struct {
    const char* what;
    std::vector<Channel> before;
    std::vector<Channel> after;
    bool inPlace;
  } cases[] = {
      {"pinned from below the ad", ids({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), ids({9, 0, 1, 2, 3, 4, 5, 6, 7, 8}),
       true},
      {"unpinned back below the ad", ids({9, 0, 1, 2, 3, 4, 5, 6, 7, 8}), ids({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
       true},
      {"hidden above the ad", ids({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), ids({0, 1, 3, 4, 5, 6, 7, 8, 9}), true},
      {"hidden: the ad goes with the ninth", ids({0, 1, 2, 3, 4, 5, 6, 7, 8}), ids({0, 1, 2, 3, 4, 5, 6, 7}),
       true},
      {"one more: the ad comes", ids({0, 1, 2, 3, 4, 5, 6, 7}), ids({0, 1, 2, 3, 4, 5, 6, 7, 8}), true},
      {"the same list", ids({0, 1, 2}), ids({0, 1, 2}), true},
      {"renamed", ids({0, 1, 2}),
       [&ids] {
         auto list = ids({0, 1, 2});
         list[1].name = "Renamed";
         return list;
       }(),
       true},
      {"another category", ids({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
       ids({20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37}), false},
  };
  // Each case gets its own model and tester, so no rows or persistent indexes carry over from one
  // case to the next.
  for (const auto& c : cases) {
    ChannelListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setChannels(c.before);
    // Every row but the ad's, by the channel it shows.
    std::vector<std::pair<std::string, QPersistentModelIndex>> rows;
    // Only channel rows are recorded; the ad row is skipped because channelAt gives null for it.
    // Persistent indexes follow their row through moves, inserts and removals.
    for (int row = 0; row < model.rowCount(); ++row) {
      if (const Channel* channel = model.channelAt(row)) rows.emplace_back(channel->id, model.index(row));
    }
    // The spy starts after the first setChannels, so it counts only resets caused by the second
    // list.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setChannels(c.after);

    // A model given the new list directly is the reference. Whatever path the in-place update
    // takes, it must end with the same ids and names in the same rows, ad row included.
    ChannelListModel fresh;
    fresh.setChannels(c.after);
    ASSERT_EQ(model.rowCount(), fresh.rowCount()) << c.what;
    for (int row = 0; row < model.rowCount(); ++row) {
      for (const int role : {int(ChannelListModel::ChannelIdRole), int(ChannelListModel::NameRole)}) {
        EXPECT_EQ(model.data(model.index(row), role), fresh.data(fresh.index(row), role))
            << c.what << ", row " << row;
      }
    }
    // The disjoint "another category" list must reset exactly once; every other case must not
    // reset at all.
    EXPECT_EQ(resets.count(), c.inPlace ? 0 : 1) << c.what;
    // A reset invalidates every persistent index, so the row-identity checks below apply only to
    // in-place cases.
    if (!c.inPlace) continue;
    // Every recorded channel still present in the new list must keep a valid index that now points
    // at that same channel. That only holds if the model moved or kept the row rather than
    // removing and reinserting it.
    for (const auto& [id, index] : rows) {
      const std::string& wanted = id;
      const bool kept =
          std::ranges::any_of(c.after, [&wanted](const Channel& ch) { return ch.id == wanted; });
      // A channel dropped from the list, such as c2 in the "hidden above the ad" case, has no row
      // left to check.
      if (!kept) continue;
      ASSERT_TRUE(index.isValid()) << c.what << ": " << id;
      EXPECT_EQ(model.data(index, ChannelListModel::ChannelIdRole).toString().toStdString(), id) << c.what;
    }
  }
}

// Each test starts signed in with "news" and routed to "/live" on the one shared shell app. The
// tests undo the pins, hides, favourites and languages they change so later tests see the seeded
// state.
class LiveTvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app().signIn("news");
    app().router().go(QStringLiteral("/live"));
  }
  static test::ShellApp& app() { return test::shellApp(); }
  // Awaits the live channel provider and returns the ids in order: the settled list for the
  // current category selection, not what a view model may still be showing.
  static std::vector<std::string> listed() {
    std::vector<std::string> ids;
    for (const Channel& c : test::runTask(app().container->future(liveChannelsProvider))) ids.push_back(c.id);
    return ids;
  }
};

using Ids = std::vector<std::string>;

TEST_F(LiveTvTest, PinningMovesAChannelUpAndHidingRemovesIt) {
  LiveTvViewModel live(*app().container);
  QSignalSpy done(&live, &LiveTvViewModel::actionDone);
  // The seeded list for this selection is n1, n2, n3 in that order.
  EXPECT_EQ(listed(), (Ids{"n1", "n2", "n3"}));

  // Pinning moves n3 to the top. actionDone signals the action is finished, and the view model's
  // own list is then awaited separately, because it reloads after the stored list changes.
  live.togglePinned(QStringLiteral("n3"));
  KELV_WAIT_EQ(done.count(), 1);
  EXPECT_EQ(listed(), (Ids{"n3", "n1", "n2"}));
  KELV_WAIT_EQ(live.channelAt(0).value(QStringLiteral("id")).toString(), QStringLiteral("n3"));
  // A second toggle unpins n3, and it returns to its seeded place at the end.
  live.togglePinned(QStringLiteral("n3"));
  KELV_WAIT_EQ(done.count(), 2);
  EXPECT_EQ(listed(), (Ids{"n1", "n2", "n3"}));

  // actionDone is counted at once, without waiting, so hideChannel emits it before the store
  // changes; the stored list is awaited afterwards.
  live.hideChannel(QStringLiteral("n2"));
  EXPECT_EQ(done.count(), 3) << "the sheet closes at once";
  KELV_WAIT_EQ(listed(), (Ids{"n1", "n3"}));
  // Clearing the selection lists all channels. Hiding applies to the channel everywhere, not only
  // in the category it was hidden from.
  app().container->set(selectedLiveCategoryProvider, std::optional<std::string>());
  const auto all = listed();
  EXPECT_EQ(std::count(all.begin(), all.end(), "n2"), 0) << "gone from all channels too";
  // The channel is unhidden again so later tests on the shared app see all three channels.
  test::runTask(app().container->read(channelRepositoryProvider)->setHidden("n2", false));
}

TEST_F(LiveTvTest, FavouriteToggleFeedsTheFavouritesCategory) {
  LiveTvViewModel live(*app().container);
  // The settled list, not the one still shown while it reloads.
  ASSERT_EQ(listed(), (Ids{"n1", "n2", "n3"}));
  // toggleFavorite takes a row in the view model's list; row 1 is n2 here.
  live.toggleFavorite(1);  // Bravo
  auto* model = live.channels();
  // The row's favourite flag is checked without waiting, so the model marks it before the store is
  // written; the stored set is then awaited.
  EXPECT_TRUE(model->data(model->index(1, 0), ChannelListModel::FavoriteRole).toBool()) << "shown at once";
  KELV_WAIT_TRUE(test::runTask(app().container->future(favoriteChannelIdsProvider)) == Ids{"n2"});

  // The special favourites category lists only the stored favourite, n2.
  app().container->set(selectedLiveCategoryProvider, std::optional<std::string>("special:favorites"));
  EXPECT_EQ(listed(), (Ids{"n2"}));
  // Toggling row 0 must leave the stored favourites empty, so the only favourite, n2, has to be at
  // row 0 in this category.
  live.toggleFavorite(0);
  KELV_WAIT_TRUE(test::runTask(app().container->future(favoriteChannelIdsProvider)).empty());
}

TEST_F(LiveTvTest, FavouriteAndHideShowAtOnceWhileAnImportHoldsTheWriter) {
  LiveTvViewModel live(*app().container);
  // The settled list, not the one still shown while it reloads.
  ASSERT_EQ(listed(), (Ids{"n1", "n2", "n3"}));
  auto* model = live.channels();
  const auto favourite = [model](int row) {
    return model->data(model->index(row, 0), ChannelListModel::FavoriteRole).toBool();
  };
  ASSERT_FALSE(favourite(2));

  // GIVEN a long write job (an import) holding the writer
  std::promise<void> release;
  auto held = release.get_future().share();
  // The blocking job goes through the same write path as the view model's writes, so those writes
  // queue behind it.
  auto busy = app().data.db->write([held](SQLite::Database&) { held.wait(); });

  // WHEN the user hearts Charlie and hides Alpha
  live.toggleFavorite(2);
  live.hideChannel(QStringLiteral("n1"));

  // THEN both show before any write could land
  EXPECT_TRUE(favourite(1)) << "Charlie moved up to row 1 once Alpha went";
  EXPECT_EQ(live.channelAt(0).value(QStringLiteral("id")).toString(), QStringLiteral("n2"));

  // AND once the writer is free both are stored, with no flicker back
  release.set_value();
  test::runTask(std::move(busy));
  KELV_WAIT_TRUE(test::runTask(app().container->future(favoriteChannelIdsProvider)) == Ids{"n3"});
  KELV_WAIT_EQ(listed(), (Ids{"n2", "n3"}));
  // Draining events lets any reload triggered by the stored writes reach the model. The flag and
  // the row count must still show both changes, with no flash back to the old rows.
  test::drainEvents();
  EXPECT_TRUE(favourite(1));
  EXPECT_EQ(model->rowCount(), 2);

  // Clean-up: row 1 is n3, so this unhearts it, and n1 is unhidden.
  live.toggleFavorite(1);
  test::runTask(app().container->read(channelRepositoryProvider)->setHidden("n1", false));
  KELV_WAIT_TRUE(test::runTask(app().container->future(favoriteChannelIdsProvider)).empty());
}

TEST_F(LiveTvTest, GroupsTakeChannelsAndBlankNamesCreateNothing) {
  LiveTvViewModel live(*app().container);
  QSignalSpy groupDone(&live, &LiveTvViewModel::groupDone);
  QSignalSpy ready(&live, &LiveTvViewModel::groupsReady);
  const auto library = app().container->read(libraryRepositoryProvider);
  // The group count for the "me" profile is the baseline. The shared app may already hold groups
  // from other tests.
  const auto before = test::runTask(library->getGroups("me")).size();

  // A name of only spaces creates no group. groupDone is still emitted at once, so a caller
  // waiting on it is not left hanging.
  live.createGroupAndAdd(QStringLiteral("   "), QStringLiteral("n1"));
  EXPECT_EQ(groupDone.count(), 1);
  EXPECT_EQ(test::runTask(library->getGroups("me")).size(), before);

  // The name is trimmed before the group is stored; the stored name is checked below as "My
  // Sports".
  live.createGroupAndAdd(QStringLiteral("  My Sports "), QStringLiteral("s1"));
  KELV_WAIT_EQ(groupDone.count(), 2);
  // loadGroups fills the group list asynchronously and reports through groupsReady, which is what
  // the first wait counts.
  live.loadGroups(QStringLiteral("n1"));
  KELV_WAIT_EQ(ready.count(), 1);
  ASSERT_EQ(live.groups().size(), static_cast<qsizetype>(before + 1));
  // The new group is taken as the last entry of the loaded list.
  const auto group = live.groups().back().toMap();
  EXPECT_EQ(group.value(QStringLiteral("name")).toString(), QStringLiteral("My Sports"));
  live.addToGroup(group.value(QStringLiteral("id")).toString(), QStringLiteral("n1"));
  KELV_WAIT_EQ(groupDone.count(), 3);

  app().container->set(
      selectedLiveCategoryProvider,
      std::optional<std::string>("group:" + group.value(QStringLiteral("id")).toString().toStdString()));
  // A group lists its channels in the order they were added, even though s1 comes from the sport
  // category and n1 from news.
  EXPECT_EQ(listed(), (Ids{"s1", "n1"})) << "group order, across categories";

  // Adding to the shown group lists the channel and counts it; deleting the
  // group elsewhere leaves the rail on all channels.
  const std::string groupCategory = "group:" + group.value(QStringLiteral("id")).toString().toStdString();
  CategoryBrowserModel browser(*app().container);
  browser.setSelectedId(QString::fromStdString(groupCategory));
  QSignalSpy chosen(&browser, &CategoryBrowserModel::chosen);
  // Adding to the group currently selected must update both the listed channels and the group's
  // count in the special entries.
  live.addToGroup(group.value(QStringLiteral("id")).toString(), QStringLiteral("n2"));
  KELV_WAIT_EQ(groupDone.count(), 4);
  EXPECT_EQ(listed(), (Ids{"s1", "n1", "n2"}));
  // Finds the group's special entry by its "group:" id. Gives -1 when the entry is missing or has
  // no count.
  const auto groupCount = [&] {
    for (const CategoryEntry& e : test::runTask(app().container->future(liveSpecialEntriesProvider))) {
      if (e.id == groupCategory) return e.count.value_or(-1);
    }
    return std::int64_t{-1};
  };
  EXPECT_EQ(groupCount(), 3);
  // The group is deleted straight through the repository, and customGroupsChanged tells the
  // container. The browser must then emit chosen once with an empty id, which means all channels.
  test::runTask(library->deleteGroup(group.value(QStringLiteral("id")).toString().toStdString()));
  customGroupsChanged(*app().container);
  KELV_WAIT_TRUE(chosen.count() == 1 && chosen.front().front().toString().isEmpty());
  app().container->set(selectedLiveCategoryProvider, std::optional<std::string>());

  // With no active profile, loadGroups must not report groups. Draining events gives any queued
  // work the chance to emit before the count is checked.
  app().container->set(activeProfileProvider, std::optional<Profile>());
  live.loadGroups(QStringLiteral("n1"));
  test::drainEvents();
  EXPECT_EQ(ready.count(), 1) << "no profile: the dialog does not open";
}

TEST_F(LiveTvTest, ScreenPlaysWithTheKeyboardAndPicksCategoriesFromTheRail) {
  // The screen is loaded at 1200 by 800, which is wide enough for the category rail. Delegates are
  // found by their object names, such as "channel-" followed by the channel id.
  test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/live_tv/presentation/LiveTvScreen.qml"), {},
                       {1200, 800});
  ASSERT_NE(page.item, nullptr);
  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("channel-n1")) != nullptr);
  auto* rail = page.find<QQuickItem>(QStringLiteral("categoryRail"));
  ASSERT_NE(rail, nullptr);
  EXPECT_TRUE(rail->isVisible()) << "1200 wide shows the rail";

  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("category-sport")) != nullptr);
  auto* sport = page.find<QQuickItem>(QStringLiteral("category-sport"));
  // Focus goes to the category's inner frame, where the Return key is handled, before the key is
  // sent.
  sport->findChild<QQuickItem*>(QStringLiteral("categoryFrame"))->forceActiveFocus();
  QTest::keyClick(&page.window, Qt::Key_Return);
  KELV_WAIT_EQ(app().container->read(selectedLiveCategoryProvider), std::optional<std::string>("sport"));

  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("channel-s1")) != nullptr);
  page.find<QQuickItem>(QStringLiteral("channel-s1"))->forceActiveFocus();
  // Playback navigates synchronously, so the route is checked right after the key without a wait.
  QTest::keyClick(&page.window, Qt::Key_Return);
  EXPECT_EQ(app().router().location(), QStringLiteral("/player"));

  // The menu key opens the channel's actions; the first one pins it.
  page.find<QQuickItem>(QStringLiteral("channel-s1"))->forceActiveFocus();
  QTest::keyClick(&page.window, Qt::Key_Menu);
  auto* sheet = page.find<QObject>(QStringLiteral("channelActions"));
  ASSERT_NE(sheet, nullptr);
  KELV_WAIT_TRUE(sheet->property("opened").toBool());
  auto* pin = page.find<QQuickItem>(QStringLiteral("pinAction"));
  ASSERT_NE(pin, nullptr);
  pin->forceActiveFocus();
  // Space on the focused pin action pins s1 and closes the sheet. The stored list then has s1
  // first, and it is unpinned again.
  QTest::keyClick(&page.window, Qt::Key_Space);
  KELV_WAIT_TRUE(!sheet->property("visible").toBool());
  EXPECT_TRUE(test::runTask(app().container->future(liveChannelsProvider)).front().pinned);
  test::runTask(app().container->read(channelRepositoryProvider)->setPinned("s1", false));

  // A category without channels says so.
  test::runTask(app().container->read(channelRepositoryProvider)->setHidden("s1", true));
  app().container->invalidate(liveChannelsProvider);
  auto* empty = page.find<QQuickItem>(QStringLiteral("noChannelsInCategory"));
  ASSERT_NE(empty, nullptr);
  KELV_WAIT_TRUE(empty->isVisible());
  test::runTask(app().container->read(channelRepositoryProvider)->setHidden("s1", false));
  app().container->invalidate(liveChannelsProvider);

  // At 800 wide the rail goes away and the compact category selector takes its place.
  page.resize({800, 700});
  KELV_WAIT_TRUE(!rail->isVisible());
  EXPECT_TRUE(page.find<QQuickItem>(QStringLiteral("category-selector"))->isVisible());
}

// The mouse paths a user meets first: the rail reads its names in full, the
// heart toggles the favourite without starting playback, the eye-off hides
// the category, and a long press opens actions as wide as the window.
TEST_F(LiveTvTest, MouseTogglesTheFavouriteAndHidesACategory) {
  test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/live_tv/presentation/LiveTvScreen.qml"), {},
                       {1280, 800});
  ASSERT_NE(page.item, nullptr);
  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("channel-n1")) != nullptr);
  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("category-sport")) != nullptr);
  // Checks that every item named "categoryName" shows its text in full; grab saves a screenshot
  // under the given name.
  EXPECT_TRUE(page.textsFit({QStringLiteral("categoryName")}));
  page.grab(QStringLiteral("live-tv"));

  const auto favourites = [] { return test::runTask(app().container->future(favoriteChannelIdsProvider)); };
  // Looked up afresh on each call, so the second click reaches the heart in the row as it is after
  // the first toggle.
  const auto heart = [&page] {
    return page.find<QQuickItem>(QStringLiteral("channel-n1"))
        ->findChild<QQuickItem*>(QStringLiteral("favoriteButton"));
  };
  const QString before = app().router().location();
  ASSERT_TRUE(page.click(heart()));
  // Exactly one n1 after the first click and none after the second, so one click makes one toggle.
  KELV_WAIT_TRUE(std::ranges::count(favourites(), std::string("n1")) == 1);
  EXPECT_EQ(app().router().location(), before) << "the heart does not play the channel";
  ASSERT_TRUE(page.click(heart()));
  KELV_WAIT_TRUE(std::ranges::count(favourites(), std::string("n1")) == 0);

  auto* sport = page.find<QQuickItem>(QStringLiteral("category-sport"));
  ASSERT_TRUE(page.click(sport->findChild<QQuickItem*>(QStringLiteral("hideButton"))));
  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("category-sport")) == nullptr);
  // Hiding the sport category leaves the current selection on news rather than selecting something
  // else. Sport is restored right after.
  EXPECT_EQ(app().container->read(selectedLiveCategoryProvider), std::optional<std::string>("news"))
      << "hiding does not select";
  test::runTask(app().container->read(categoryPreferencesProvider)->restore(CategoryKind::live, "sport"));

  ASSERT_TRUE(page.longPress(page.find<QQuickItem>(QStringLiteral("channel-n2"))));
  auto* sheet = page.find<QObject>(QStringLiteral("channelActions"));
  KELV_WAIT_TRUE(sheet->property("opened").toBool());
  // The long-press sheet spans the full 1280-pixel window width.
  EXPECT_EQ(sheet->property("width").toReal(), 1280);
  page.grab(QStringLiteral("live-tv-actions"));
}

// The channel's actions, opened by a long press and then by the menu key,
// with the keyboard alone: the first entry has the keyboard (shown from the first key),
// the arrows move over the entries, Enter acts on the one shown, and the
// keyboard goes back to the channel's row, wherever the action moved it.
TEST_F(LiveTvTest, TheChannelActionsGoByTheKeyboardAndGiveItBackToTheRow) {
  test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/live_tv/presentation/LiveTvScreen.qml"), {},
                       {1280, 800});
  // The window is activated and awaited so key events reach it, and so focus and the focus ring
  // can be observed.
  page.window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page.window));
  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("channel-n3")) != nullptr);
  auto* sheet = page.find<QObject>(QStringLiteral("channelActions"));
  auto* list = page.find<QQuickItem>(QStringLiteral("channelList"));

  ASSERT_TRUE(page.longPress(page.find<QQuickItem>(QStringLiteral("channel-n3"))));
  KELV_WAIT_TRUE(sheet->property("opened").toBool());
  // Opened by the pointer: the keyboard waits on the first entry, ringed from the first key on.
  KELV_WAIT_TRUE(page.window.activeFocusItem() &&
                 page.window.activeFocusItem()->objectName() == QStringLiteral("pinAction"));
  // Opened by the pointer, the sheet gives pinAction the focus but draws no ring until a key is
  // pressed.
  EXPECT_FALSE(test::focusRingDrawn(page.window));
  // The entries run pin, hide, add-to-group from top to bottom. Two Ups from the third entry come
  // back to pin.
  QTest::keyClick(&page.window, Qt::Key_Down);
  EXPECT_TRUE(test::keyboardOnDrawn(page.window, QStringLiteral("hideAction")));
  QTest::keyClick(&page.window, Qt::Key_Down);
  EXPECT_TRUE(test::keyboardOnDrawn(page.window, QStringLiteral("addToGroupAction")));
  QTest::keyClick(&page.window, Qt::Key_Up);
  QTest::keyClick(&page.window, Qt::Key_Up);
  EXPECT_TRUE(test::keyboardOnDrawn(page.window, QStringLiteral("pinAction")));
  page.grab(QStringLiteral("live-tv-actions-keyboard"));

  // Return pins n3, so the list becomes n3, n1, n2. The list's current index must follow n3 to row
  // 0, and the ring must be drawn on that row.
  QTest::keyClick(&page.window, Qt::Key_Return);
  KELV_WAIT_TRUE(!sheet->property("visible").toBool());
  KELV_WAIT_EQ(listed(), (Ids{"n3", "n1", "n2"}));
  KELV_WAIT_EQ(list->property("currentIndex").toInt(), 0);
  EXPECT_TRUE(test::keyboardOnDrawn(page.window, QStringLiteral("channel-n3"))) << "back on the pinned row";

  // Again from the row, by the menu key: Enter unpins it, and the keyboard follows it down.
  QTest::keyClick(&page.window, Qt::Key_Menu);
  KELV_WAIT_TRUE(sheet->property("opened").toBool());
  EXPECT_TRUE(test::keyboardOnDrawn(page.window, QStringLiteral("pinAction")));
  QTest::keyClick(&page.window, Qt::Key_Return);
  KELV_WAIT_EQ(listed(), (Ids{"n1", "n2", "n3"}));
  // Unpinning sends n3 back to row 2, and the current index follows it there.
  KELV_WAIT_EQ(list->property("currentIndex").toInt(), 2);
  EXPECT_TRUE(test::keyboardOnDrawn(page.window, QStringLiteral("channel-n3")));
}

// The "New group" prompt from the channel's actions, reached by the mouse:
// its frame holds the whole name field, in both directions.
TEST_F(LiveTvTest, NewGroupPromptIsAsWideAsItsField) {
  // English lays out left to right and Arabic right to left. The language is set before each page
  // is built so the page comes up in it.
  for (const char* language : {"en", "ar"}) {
    L10n::setCurrentLanguage(QString::fromLatin1(language));
    test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/live_tv/presentation/LiveTvScreen.qml"),
                         {}, {1280, 800});
    ASSERT_NE(page.item, nullptr);
    KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("channel-n2")) != nullptr);
    ASSERT_TRUE(page.longPress(page.find<QQuickItem>(QStringLiteral("channel-n2"))));
    KELV_WAIT_TRUE(page.find<QObject>(QStringLiteral("channelActions"))->property("opened").toBool());
    ASSERT_TRUE(page.click(QStringLiteral("addToGroupAction")));
    auto* groups = page.find<QObject>(QStringLiteral("addToGroupDialog"));
    KELV_WAIT_TRUE(groups->property("opened").toBool());
    // The dialog's content item must hold the active focus item, meaning one of its own choices
    // has the keyboard.
    const auto* content = groups->property("contentItem").value<QQuickItem*>();
    EXPECT_TRUE(content->isAncestorOf(page.window.activeFocusItem())) << "its first choice has the keyboard";
    ASSERT_TRUE(page.click(QStringLiteral("newGroupOption")));
    auto* prompt = page.find<QObject>(QStringLiteral("groupNamePrompt"));
    KELV_WAIT_TRUE(prompt->property("opened").toBool());

    auto* field = page.find<QQuickItem>(QStringLiteral("groupNameField"));
    auto* frame = prompt->property("background").value<QQuickItem*>();
    ASSERT_TRUE(field && frame);
    // Both rectangles are mapped into scene coordinates, so the field and frame compare in one
    // space whatever their parents are.
    const QRectF fieldRect = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
    const QRectF frameRect = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
    EXPECT_TRUE(frameRect.contains(fieldRect))
        << language << ": field " << fieldRect.left() << ".." << fieldRect.right() << " in a frame "
        << frameRect.left() << ".." << frameRect.right();
    page.grab(QStringLiteral("live-tv-new-group-%1").arg(QString::fromLatin1(language)));
    // Escape closes the prompt, and the loop waits for it to hide before the next language builds
    // its page.
    QTest::keyClick(&page.window, Qt::Key_Escape);
    KELV_WAIT_TRUE(!prompt->property("visible").toBool());
  }
  // English is set back for the tests that follow.
  L10n::setCurrentLanguage(QStringLiteral("en"));
}

// Once hidden with the eye-off button, a category stays in reach: the rail
// counts it under "Hidden categories (1)", on a page opened afresh too, and
// the hidden section's Restore brings it back to the list.
TEST_F(LiveTvTest, AHiddenCategoryIsRestoredFromTheRail) {
  const QString url = QStringLiteral("qrc:/qt/qml/Kelv/features/live_tv/presentation/LiveTvScreen.qml");
  // Searches only inside the category rail, so same-named items elsewhere on the page are not
  // matched.
  const auto inRail = [](test::QmlWindow& page, const char* name) {
    return qobject_cast<QQuickItem*>(test::ScreenWindow::findIn(
        page.find<QQuickItem>(QStringLiteral("categoryRail")), QLatin1String(name)));
  };
  // An item counts as shown only when visible and taller than zero, since a collapsed item can be
  // visible yet take no space.
  const auto shown = [](QQuickItem* item) {
    return item != nullptr && item->isVisible() && item->height() > 0;
  };
  {
    // The first page is destroyed at the end of this block. The second page then reads the hidden
    // category from storage rather than from state the first page kept.
    test::QmlWindow page(url, {}, {1280, 800});
    KELV_WAIT_TRUE(inRail(page, "category-sport") != nullptr);
    ASSERT_TRUE(
        page.click(inRail(page, "category-sport")->findChild<QQuickItem*>(QStringLiteral("hideButton"))));
    KELV_WAIT_TRUE(inRail(page, "category-sport") == nullptr);
    KELV_WAIT_TRUE(shown(inRail(page, "hiddenToggle")));
  }

  test::QmlWindow page(url, {}, {1280, 800});
  QQuickItem* toggle = nullptr;
  KELV_WAIT_TRUE(shown(toggle = inRail(page, "hiddenToggle")));
  // Only the end of the text is checked, so anything shown before the label does not matter.
  EXPECT_TRUE(toggle->property("text").toString().endsWith(QStringLiteral("Hidden categories (1)")));
  EXPECT_TRUE(page.textsFit({QStringLiteral("hiddenToggle")}));
  ASSERT_TRUE(page.click(toggle));
  QQuickItem* restore = nullptr;
  KELV_WAIT_TRUE(
      shown(inRail(page, "hidden-sport")) &&
      shown(restore = inRail(page, "hidden-sport")->findChild<QQuickItem*>(QStringLiteral("restoreButton"))));
  EXPECT_TRUE(page.textsFit({QStringLiteral("hiddenToggle")})) << "beside Restore all too";
  page.grab(QStringLiteral("live-tv-hidden-categories"));
  ASSERT_TRUE(page.click(restore));
  KELV_WAIT_TRUE(shown(inRail(page, "category-sport")));
  KELV_WAIT_TRUE(inRail(page, "hiddenToggle") == nullptr || !shown(inRail(page, "hiddenToggle")));
  // Restoring leaves the selection alone, so the live list still holds the three seeded channels.
  EXPECT_EQ(test::runTask(app().container->future(liveChannelsProvider)).size(), 3u)
      << "restoring does not select the category";
}

// A selection that is not listed (a group deleted, a category hidden
// elsewhere) gives way to all channels, ticked, whether it was stored before
// the page was made or arrives while it shows; the fallback does not fight
// the page's own binding of the selection.
TEST_F(LiveTvTest, ASelectionNoLongerListedGivesWayToAllChannels) {
  // A category id that nothing lists. It is stored and the live category list is awaited before
  // the page is built, which covers the case of a selection made before the page exists.
  const auto gone = std::optional<std::string>("category-group:gone");
  app().container->set(selectedLiveCategoryProvider, gone);
  test::runTask(app().container->future(categoryBrowseProvider(CategoryKind::live)));
  test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/live_tv/presentation/LiveTvScreen.qml"), {},
                       {1280, 800});
  const auto allTicked = [&page] {
    auto* all = page.find<QQuickItem>(QStringLiteral("category-all"));
    return all != nullptr && all->property("selected").toBool();
  };
  // The selection falls back to none, meaning all channels, and the "all" entry shows as selected.
  KELV_WAIT_EQ(app().container->read(selectedLiveCategoryProvider), std::optional<std::string>());
  KELV_WAIT_TRUE(allTicked());

  // Setting the same unlisted id while the page is showing must fall back the same way, and must
  // stay there.
  app().container->set(selectedLiveCategoryProvider, gone);
  KELV_WAIT_EQ(app().container->read(selectedLiveCategoryProvider), std::optional<std::string>());
  KELV_WAIT_TRUE(allTicked());
}

// Down from the eighth channel passes over the ad row, which has no ad here,
// to the ninth, and Up comes back; Enter plays the channel with the focus.
TEST_F(LiveTvTest, TheArrowsPassOverTheEmptyAdRow) {
  // Adds a music category with ten channels, m1 to m10, numbered 101 to 110. That is more than the
  // eight channels after which the ad row goes.
  app().data.seed([](SQLite::Database& db) {
    test::seedCategory(db, {.id = "music", .name = "Music", .sortIndex = 3});
    for (int i = 1; i <= 10; ++i) {
      test::seedChannel(db, {.id = "m" + std::to_string(i),
                             .name = "Music " + std::to_string(i),
                             .categoryId = "music",
                             .number = 100 + i});
    }
  });
  // An empty house-ad feed leaves the ad row with nothing to show. Invalidating the provider makes
  // the seeded channels load.
  app().container->set(houseAdFeedProvider, HouseAdFeed{});  // no ad to show
  app().container->invalidate(liveChannelsProvider);
  app().container->set(selectedLiveCategoryProvider, std::optional<std::string>("music"));
  test::drainEvents();
  test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/live_tv/presentation/LiveTvScreen.qml"), {},
                       {1280, 800});
  // Holds when the named item has the focus itself or contains the item that does.
  const auto focusIn = [&page](const char* name) {
    auto* item = page.find<QQuickItem>(QLatin1String(name));
    return item != nullptr && page.window.activeFocusItem() != nullptr &&
           (item == page.window.activeFocusItem() || item->isAncestorOf(page.window.activeFocusItem()));
  };
  page.window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page.window));
  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("channel-m9")) != nullptr);
  // Ten channels plus the ad row after the eighth give eleven rows in the list.
  KELV_WAIT_EQ(page.find<QQuickItem>(QStringLiteral("channelList"))->property("count").toInt(), 11)
      << "ten channels and the ad row after the eighth";
  test::drainEvents();
  page.find<QQuickItem>(QStringLiteral("channel-m1"))->forceActiveFocus();
  KELV_WAIT_TRUE(focusIn("channel-m1"));
  for (int i = 2; i <= 8; ++i) {
    QTest::keyClick(&page.window, Qt::Key_Down);
    KELV_WAIT_TRUE(focusIn(("channel-m" + std::to_string(i)).c_str()));
  }
  // The next row down is the empty ad row; the key must skip it and land on m9. Up then skips it
  // back to m8.
  QTest::keyClick(&page.window, Qt::Key_Down);
  KELV_WAIT_TRUE(focusIn("channel-m9"));
  QTest::keyClick(&page.window, Qt::Key_Up);
  KELV_WAIT_TRUE(focusIn("channel-m8"));
  QTest::keyClick(&page.window, Qt::Key_Down);
  KELV_WAIT_TRUE(focusIn("channel-m9"));
  QTest::keyClick(&page.window, Qt::Key_Return);
  EXPECT_EQ(app().router().location(), QStringLiteral("/player"));

  // The music category and its channels are deleted, and the live list is reloaded for later
  // tests.
  app().data.seed([](SQLite::Database& db) {
    db.exec("DELETE FROM channels WHERE category_id = 'music'");
    db.exec("DELETE FROM categories WHERE id = 'music'");
  });
  app().container->invalidate(liveChannelsProvider);
}

// The rail's hidden section in English and in Arabic, on a large and a small
// window, saved for a person to look at.
class LiveTvTour : public LiveTvTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Each run sets its own language, so English is set back after it.
  void TearDown() override { test::useLanguage(*app().container, "en"); }
};

TEST_P(LiveTvTour, TheHiddenSectionOfTheRail) {
  test::useLanguage(*app().container, GetParam());
  const auto preferences = app().container->read(categoryPreferencesProvider);
  // Hiding sport gives the rail a hidden section to show. Sport is restored after both window
  // sizes are grabbed.
  test::runTask(preferences->hide(CategoryKind::live, "sport"));
  for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
    test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/live_tv/presentation/LiveTvScreen.qml"),
                         {}, size);
    KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("channel-n1")) != nullptr);
    // At 1280 wide the hidden section is opened before the screenshot. At 900 wide the page is
    // grabbed as it comes up.
    if (size.width() >= 1280) {
      QQuickItem* toggle = nullptr;
      KELV_WAIT_TRUE((toggle = page.find<QQuickItem>(QStringLiteral("hiddenToggle"))) != nullptr &&
                     toggle->isVisible());
      ASSERT_TRUE(page.click(toggle));
      KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("restoreButton")) != nullptr);
    }
    test::drainEvents();
    // The screenshot name carries the language and the window width, so each of the four runs
    // saves its own file.
    page.grab(QStringLiteral("live-tv-hidden-%1-%2").arg(QLatin1String(GetParam())).arg(size.width()));
  }
  test::runTask(preferences->restore(CategoryKind::live, "sport"));
}

// Runs the tour once in English and once in Arabic.
INSTANTIATE_TEST_SUITE_P(Languages, LiveTvTour, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace kelv
