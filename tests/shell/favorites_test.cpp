// The favourites page over a real database: custom group operations, the
// confirmation before a group goes, and a heart on the live TV page showing
// up here.
#include "app/providers.h"
#include "domain/repositories/repository_providers.h"
#include "features/favorites/application/groups_with_items.h"
#include "features/favorites/presentation/favorites_view_model.h"
#include "features/home/application/home_content_provider.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "features/profiles/application/active_profile.h"
#include "l10n/l10n.h"
#include "shell_app.h"
#include "support/catalogue_seed.h"
#include "support/mouse_click.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace kelv {
namespace {

using Ids = std::vector<std::string>;

// A database of its own per test, with the profile "me" active.
class FavoriteGroupsTest : public ::testing::Test {
 protected:
  // "b" is seeded hidden so the group test can show that hidden channels still appear in groups;
  // the movie and series give one item of each other kind.
  FavoriteGroupsTest() {
    data.seed([](SQLite::Database& db) {
      test::seedPlaylist(db, {.id = "p1"});
      test::seedProfile(db, "me");
      test::seedChannel(db, {.id = "a", .name = "Alpha"});
      test::seedChannel(db, {.id = "b", .name = "Bravo", .hidden = true});
      test::seedMovie(db, {.id = "m", .title = "Film"});
      test::seedSeries(db, {.id = "s", .title = "Show"});
    });
    Profile me;
    me.id = "me";
    container.set(activeProfileProvider, std::optional<Profile>(me));
  }

  // The repository works on the same database that the page reads, so tests arrange and check
  // state underneath the view model.
  LibraryRepository& library() { return *container.read(libraryRepositoryProvider); }

  // Invalidating first makes each call read the database again instead of returning the value
  // cached by an earlier call.
  std::vector<GroupWithItems> groups() {
    container.invalidate(groupsWithItemsProvider);
    return test::runTask(container.future(groupsWithItemsProvider));
  }

  // Waits until the page has read the groups again after an action.
  static void settle(FavoritesViewModel& page, QSignalSpy& changed, int before) {
    // Both conditions must hold: a groupsChanged beyond the count taken before the action, and a
    // status other than loading. drainEvents then lets queued model updates land before the test
    // reads them.
    KELV_WAIT_TRUE(changed.count() > before && page.status() != QStringLiteral("loading"));
    test::drainEvents();
  }

  test::TempDatabase data;
  state::Container container{{appDatabaseProvider.overrideWithValue(data.db)}};
};

TEST_F(FavoriteGroupsTest, AnEmptyGroupAloneShowsThePageWithItsHint) {
  FavoritesViewModel page(container);
  QAbstractItemModelTester tester(page.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  KELV_WAIT_EQ(page.status(), QStringLiteral("empty"));

  // The blank name creates no group, and the padded one is stored trimmed, as the row title shows.
  page.createGroup(QStringLiteral("   "));
  page.createGroup(QStringLiteral(" Sport "));
  // Row 0 holds the inline ad even when the only content is an empty group.
  KELV_WAIT_EQ(page.rows()->rowCount(), 2) << "the inline ad's row, then the group";
  EXPECT_EQ(page.status(), QStringLiteral("ready"));
  EXPECT_EQ(page.rows()->index(0, 0).data(CardRowsModel::AdPlacementRole).toString(),
            QStringLiteral("favoritesInline"));
  const QModelIndex row = page.rows()->index(1, 0);
  EXPECT_EQ(row.data(CardRowsModel::TitleRole).toString(), QStringLiteral("Sport"))
      << "trimmed; blank made nothing";
  EXPECT_EQ(row.data(CardRowsModel::CardsRole).value<CardListModel*>()->rowCount(), 0);
}

TEST_F(FavoriteGroupsTest, GroupsResolveTheirItemsInOrderWithHiddenChannels) {
  // The group mixes kinds out of order and includes an episode "e" and a movie "gone" that the
  // seed has no rows for; resolving drops those and keeps the channels in the order they were
  // added.
  const CustomGroup g = test::runTask(library().createGroup("me", "Mix"));
  for (const ContentRef& ref :
       {ContentRef{ContentType::series, "s"}, ContentRef{ContentType::channel, "b"},
        ContentRef{ContentType::episode, "e"}, ContentRef{ContentType::movie, "m"},
        ContentRef{ContentType::channel, "a"}, ContentRef{ContentType::movie, "gone"}}) {
    test::runTask(library().addToGroup(g.id, ref));
  }
  const auto all = groups();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(test::idsOf(all[0].channels), (Ids{"b", "a"})) << "hidden channels stay in groups";
  EXPECT_EQ(test::idsOf(all[0].movies), (Ids{"m"})) << "missing ids skipped";
  EXPECT_EQ(test::idsOf(all[0].series), (Ids{"s"}));

  FavoritesViewModel page(container);
  KELV_WAIT_EQ(page.rows()->rowCount(), 2);
  auto* cards = page.rows()->index(1, 0).data(CardRowsModel::CardsRole).value<CardListModel*>();
  // The four cards are two channels, one movie and one series; the episode and "gone" give no
  // card.
  ASSERT_EQ(cards->rowCount(), 4) << "channels, then movies, then series";
  EXPECT_EQ(cards->index(0, 0).data(CardListModel::TitleRole).toString(), QStringLiteral("Bravo"));
  // Index 3 is the series "s", the last card after the channels and the movie.
  EXPECT_EQ(cards->index(3, 0).data(CardListModel::FallbackIconRole).toString(),
            QStringLiteral("video_library"));
}

TEST_F(FavoriteGroupsTest, RenameDeleteAndRemoveChangeOnlyWhatTheyName) {
  // "a" is both a favourite and a member of both groups, so removing it from one group can be
  // shown to touch neither the other group nor the favourite.
  test::runTask(library().addFavorite("me", {ContentType::channel, "a"}));
  const CustomGroup news = test::runTask(library().createGroup("me", "News"));
  const CustomGroup other = test::runTask(library().createGroup("me", "Other"));
  for (const auto& id : {news.id, other.id}) {
    test::runTask(library().addToGroup(id, {ContentType::channel, "a"}));
    test::runTask(library().addToGroup(id, {ContentType::channel, "b"}));
  }
  FavoritesViewModel page(container);
  QSignalSpy changed(&page, &FavoritesViewModel::groupsChanged);
  KELV_WAIT_EQ(page.rows()->rowCount(), 4) << "favourite channels, the inline ad, two groups";
  const QString newsId = QString::fromStdString(news.id);

  // Each case renames News and reads the stored name back; blank or null text leaves "News" in
  // place.
  struct Rename {
    const char* what;
    QString name;
    std::string expected;
  } renames[] = {{"blank keeps the old name", QStringLiteral("   "), "News"},
                 {"cancel (no text) keeps it", QString(), "News"},
                 {"a name is trimmed", QStringLiteral(" World "), "World"}};
  for (const Rename& r : renames) {
    // The count is taken again for each step, because settle waits for an emission beyond it.
    const int before = changed.count();
    page.renameGroup(newsId, r.name);
    settle(page, changed, before);
    EXPECT_EQ(groups().front().group.name, r.expected) << r.what;
  }

  // Removing a channel from a group keeps it in the other group and as a favourite.
  int before = changed.count();
  // Index 0 in News is "a", the first channel added there.
  page.removeFromGroup(newsId, 0);
  settle(page, changed, before);
  auto all = groups();
  // all[0] is still News and all[1] is Other, following the order in which they were created.
  EXPECT_EQ(test::idsOf(all[0].channels), (Ids{"b"}));
  EXPECT_EQ(test::idsOf(all[1].channels), (Ids{"a", "b"}));
  EXPECT_TRUE(test::runTask(library().isFavorite("me", {ContentType::channel, "a"})));

  before = changed.count();
  // On the view model, deletion happens at once; the confirmation dialog belongs to the screen and
  // is tested below.
  page.deleteGroup(newsId);
  settle(page, changed, before);
  all = groups();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].group.id, other.id);
  // Reading the items of the deleted group's id gives nothing: its membership rows are gone too.
  EXPECT_TRUE(test::runTask(library().getGroupItems(news.id)).empty()) << "its items went with it";
}

// These tests share the shell app signed in as "news", so each one removes the favourites or
// groups it adds before it ends.
class FavoritesScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { app().signIn("news"); }
  static test::ShellApp& app() { return test::shellApp(); }
  // The click waits for the window to be exposed, since a click sent to an unexposed window would
  // not reach the item.
  static void click(test::QmlWindow& page, QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.window));
    test::clickCentre(page.window, *item);
  }
};

TEST_F(FavoritesScreenTest, AHeartOnLiveTvShowsOnTheFavouritesPage) {
  {
    // The live window lives only inside this block, so it is destroyed before the favourites page
    // opens.
    app().router().go(QStringLiteral("/live"));
    test::QmlWindow live(QStringLiteral("qrc:/qt/qml/Kelv/features/live_tv/presentation/LiveTvScreen.qml"),
                         {}, {1200, 800});
    KELV_WAIT_TRUE(live.find<QQuickItem>(QStringLiteral("channel-n3")) != nullptr);
    auto* tile = live.find<QQuickItem>(QStringLiteral("channel-n3"));
    click(live, qobject_cast<QQuickItem*>(test::QmlWindow::findIn(tile, QStringLiteral("favoriteButton"))));
    // The heart writes the favourite off the UI thread; the test waits until the repository
    // reports it.
    KELV_WAIT_TRUE(test::runTask(
        app().container->read(libraryRepositoryProvider)->isFavorite("me", {ContentType::channel, "n3"})));
  }
  app().router().go(QStringLiteral("/favorites"));
  test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/favorites/presentation/FavoritesScreen.qml"),
                       {}, {1280, 800});
  ASSERT_NE(page.item, nullptr);
  auto* row = page.find<QQuickItem>(QStringLiteral("favoriteRow-channels"));
  // The row is looked up again inside the wait, because it only appears once the favourites have
  // loaded.
  KELV_WAIT_TRUE((row = page.find<QQuickItem>(QStringLiteral("favoriteRow-channels"))) != nullptr);
  KELV_WAIT_TRUE(test::QmlWindow::findIn(row, QStringLiteral("channel-n3")) != nullptr);

  // Enter on the focused card plays it.
  page.window.requestActivate();
  // The window must be active for key clicks to reach the item that has focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page.window));
  auto* card = qobject_cast<QQuickItem*>(test::QmlWindow::findIn(row, QStringLiteral("channel-n3")));
  // The test waits until focus lands inside the card itself, since Return acts on whatever holds
  // focus.
  KELV_WAIT_TRUE(page.window.activeFocusItem() && card->isAncestorOf(page.window.activeFocusItem()));
  QTest::keyClick(&page.window, Qt::Key_Return);
  EXPECT_EQ(app().router().location(), QStringLiteral("/player"));
  // The favourite added by the heart is removed so later tests meet the catalogue as before.
  test::runTask(
      app().container->read(libraryRepositoryProvider)->removeFavorite("me", {ContentType::channel, "n3"}));
}

TEST_F(FavoritesScreenTest, DeletingAGroupAsksFirst) {
  const auto library = app().container->read(libraryRepositoryProvider);
  const CustomGroup group = test::runTask(library->createGroup("me", "Keep me"));
  app().router().go(QStringLiteral("/favorites"));
  test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/favorites/presentation/FavoritesScreen.qml"),
                       {}, {1280, 800});
  const QString menuName = QStringLiteral("groupMenu-") + QString::fromStdString(group.id);
  KELV_WAIT_TRUE(page.find<QQuickItem>(menuName) != nullptr && page.find<QQuickItem>(menuName)->isVisible());
  auto* hint = page.find<QQuickItem>(QStringLiteral("emptyGroupHint"));
  ASSERT_NE(hint, nullptr);
  // The group's channels are read off the UI thread: the hint follows them.
  KELV_WAIT_TRUE(hint->isVisible());

  // The menu, then the delete item, then the dialog are each waited for in turn; this runs twice,
  // once to cancel and once to confirm.
  const auto openDelete = [&] {
    click(page, page.find<QQuickItem>(menuName));
    auto* menu = page.find<QObject>(QStringLiteral("groupMenu"));
    ASSERT_NE(menu, nullptr);
    KELV_WAIT_TRUE(menu->property("opened").toBool());
    KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("deleteGroupItem")) != nullptr &&
                   page.find<QQuickItem>(QStringLiteral("deleteGroupItem"))->isVisible());
    click(page, page.find<QQuickItem>(QStringLiteral("deleteGroupItem")));
    auto* dialog = page.find<QObject>(QStringLiteral("confirmDeleteDialog"));
    ASSERT_NE(dialog, nullptr);
    KELV_WAIT_TRUE(dialog->property("opened").toBool());
    EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("Delete \"Keep me\"?"));
  };
  openDelete();
  click(page, page.find<QQuickItem>(QStringLiteral("cancelButton")));
  auto* dialog = page.find<QObject>(QStringLiteral("confirmDeleteDialog"));
  // Cancelling closes the dialog and leaves the group in the database.
  KELV_WAIT_TRUE(!dialog->property("visible").toBool());
  EXPECT_EQ(test::runTask(library->getGroups("me")).size(), 1u) << "cancel keeps the group";

  openDelete();
  click(page, page.find<QQuickItem>(QStringLiteral("deleteButton")));
  KELV_WAIT_TRUE(test::runTask(library->getGroups("me")).empty());
  KELV_WAIT_TRUE(page.find<QQuickItem>(menuName) == nullptr);
  // Without favourites and groups the page says so, and keeps the keyboard.
  KELV_WAIT_TRUE(page.find<QQuickItem>(QStringLiteral("noFavorites"))->isVisible());
  // Once the last group is gone, focus must stay inside the page rather than fall out of it.
  KELV_WAIT_TRUE(page.item->isAncestorOf(page.window.activeFocusItem()));
}

TEST_F(FavoritesScreenTest, RenamingAGroupTakesWhatIsTypedAtOnceAndEnter) {
  const auto library = app().container->read(libraryRepositoryProvider);
  const CustomGroup group = test::runTask(library->createGroup("me", "Kids"));
  app().router().go(QStringLiteral("/favorites"));
  test::QmlWindow page(QStringLiteral("qrc:/qt/qml/Kelv/features/favorites/presentation/FavoritesScreen.qml"),
                       {}, {1280, 800});
  const QString menuName = QStringLiteral("groupMenu-") + QString::fromStdString(group.id);
  KELV_WAIT_TRUE(page.find<QQuickItem>(menuName) != nullptr && page.find<QQuickItem>(menuName)->isVisible());
  auto* button = page.find<QQuickItem>(menuName);
  click(page, button);
  auto* menu = page.find<QObject>(QStringLiteral("groupMenu"));
  KELV_WAIT_TRUE(menu->property("opened").toBool());
  click(page, page.find<QQuickItem>(QStringLiteral("renameGroupItem")));
  auto* field = page.find<QQuickItem>(QStringLiteral("renameGroupField"));
  // Opening the rename moves focus into the field, so the typed keys reach it without a click.
  KELV_WAIT_TRUE(field->hasActiveFocus());
  // A string_view over the literal leaves out the terminating null, so only the six letters are
  // typed.
  for (const char c : std::string_view("Family")) QTest::keyClick(&page.window, c);
  QTest::keyClick(&page.window, Qt::Key_Return);
  KELV_WAIT_TRUE(test::runTask(library->getGroups("me")).front().name == "Family");
  // After Return, focus goes back to the menu button that opened the rename.
  KELV_WAIT_TRUE(button->hasActiveFocus());
  // The group is deleted so the next test starts without it.
  test::runTask(library->deleteGroup(group.id));
}

}  // namespace
}  // namespace kelv
