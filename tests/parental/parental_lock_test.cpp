// The parental lock on every page, over a real database. One catalogue holds,
// for each kind, an item of a locked category beside two twins: an item of the
// same-numbered category of another playlist, and one of the same number of
// another kind. Every page is read in each lock state.
#include "app/providers.h"
#include "domain/repositories/repository_providers.h"
#include "features/categories/application/category_providers.h"
#include "features/categories/application/live_categories.h"
#include "features/categories/application/vod_categories.h"
#include "features/categories/domain/special_category_ids.h"
#include "features/favorites/application/groups_with_items.h"
#include "features/home/application/home_content_provider.h"
#include "features/library/application/library_providers.h"
#include "features/library/presentation/movie_detail_view_model.h"
#include "features/library/presentation/series_detail_view_model.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "features/player/application/player_providers.h"
#include "features/player/application/player_session_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/profiles/domain/pin_hash.h"
#include "features/search/application/search_providers.h"
#include "features/settings/application/parental_control_controller.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/l10n.h"
#include "routing/app_router.h"
#include "routing/router_provider.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/fake_media_player.h"
#include "support/screen_window.h"
#include "support/temp_database.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace kelv {
namespace {

using Ids = std::set<std::string>;

// Live "5", movies "6" and "8" and series "7" of p1 are locked.
const std::set<LockedCategory> kLocks = {{CategoryKind::live, "p1", "5"},
                                         {CategoryKind::vod, "p1", "6"},
                                         {CategoryKind::vod, "p1", "8"},
                                         {CategoryKind::series, "p1", "7"}};

// Builds the shared catalogue: two playlists, the profile "me", categories whose ids repeat across
// playlists and kinds, and each kind's locked item with its two twins. It also adds the favourites
// and watch history that put these items on the home and favourites pages.
void seedCatalogue(SQLite::Database& db) {
  test::seedPlaylist(db, {.id = "p1"});
  test::seedPlaylist(db, {.id = "p2", .priority = 1});
  test::seedProfile(db, "me");
  // Live p1/5 is locked, and p2/5 shares its id, so a filter keyed on the category id alone would
  // hide ch-playlist too.
  test::seedCategory(db, {.id = "5", .playlistId = "p1", .kind = "live", .name = "Late news"});
  test::seedCategory(db, {.id = "5", .playlistId = "p2", .kind = "live", .name = "News two"});
  // Live p1/6 stays open although movie p1/6 is locked, and ch-kind sits here to test that.
  test::seedCategory(db, {.id = "6", .playlistId = "p1", .kind = "live", .name = "Sport"});
  test::seedCategory(db, {.id = "6", .playlistId = "p1", .kind = "vod", .name = "Late films"});
  test::seedCategory(db, {.id = "6", .playlistId = "p2", .kind = "vod", .name = "Films two"});
  // Movie p1/5 stays open although live p1/5 is locked; mv-kind sits here.
  test::seedCategory(db, {.id = "5", .playlistId = "p1", .kind = "vod", .name = "Family films"});
  // No other playlist has a movie category "8".
  test::seedCategory(db, {.id = "8", .playlistId = "p1", .kind = "vod", .name = "Night films"});
  test::seedCategory(db, {.id = "7", .playlistId = "p1", .kind = "series", .name = "Late shows"});
  test::seedCategory(db, {.id = "7", .playlistId = "p2", .kind = "series", .name = "Shows two"});
  // Series p1/5 stays open; se-kind sits here, beside the locked live number 5.
  test::seedCategory(db, {.id = "5", .playlistId = "p1", .kind = "series", .name = "Family shows"});

  // "-locked": in a locked category; "-playlist": same number, other
  // playlist; "-kind": same playlist, the number locked for another kind.
  test::seedChannel(db, {.id = "ch-locked", .name = "alpha one", .categoryId = "5", .number = 1});
  test::seedChannel(
      db, {.id = "ch-playlist", .playlistId = "p2", .name = "alpha two", .categoryId = "5", .number = 2});
  test::seedChannel(db, {.id = "ch-kind", .name = "alpha three", .categoryId = "6", .number = 3});
  test::seedMovie(db, {.id = "mv-locked", .title = "alpha film one", .categoryId = "6", .addedAt = 3});
  test::seedMovie(
      db,
      {.id = "mv-playlist", .playlistId = "p2", .title = "alpha film two", .categoryId = "6", .addedAt = 2});
  test::seedMovie(db, {.id = "mv-kind", .title = "alpha film three", .categoryId = "5", .addedAt = 1});
  // mv-night is alone in a locked category and has no favourite or playback. Among the pages it
  // therefore appears only in newest movies, the grids and the counts.
  test::seedMovie(db, {.id = "mv-night", .title = "night film", .categoryId = "8", .addedAt = 0});
  test::seedSeries(db, {.id = "se-locked", .title = "alpha show one", .categoryId = "7", .addedAt = 3});
  test::seedSeries(
      db,
      {.id = "se-playlist", .playlistId = "p2", .title = "alpha show two", .categoryId = "7", .addedAt = 2});
  test::seedSeries(db, {.id = "se-kind", .title = "alpha show three", .categoryId = "5", .addedAt = 1});
  // se-kind gets no season or episode, so only the locked series and its playlist twin have
  // episodes to watch and to search.
  test::seedSeason(db, "se-locked", 1);
  test::seedSeason(db, "se-playlist", 1);
  // The episodes are seeded without a category. ep-locked is expected hidden because it belongs to
  // se-locked.
  test::seedEpisode(db, {.id = "ep-locked", .seriesId = "se-locked"});
  test::seedEpisode(db, {.id = "ep-playlist", .seriesId = "se-playlist", .playlistId = "p2"});

  // One counter runs across all the loops, giving each favourite and playback its own increasing
  // timestamp. It runs from 1 for ch-locked's favourite up to 17 for ep-playlist's playback.
  std::int64_t t = 0;
  for (const char* id : {"ch-locked", "ch-playlist", "ch-kind"}) {
    test::seedFavorite(db, {.contentId = id, .addedAtMs = ++t});
    test::seedPlayback(db, {.contentId = id, .watchedAtMs = ++t});
  }
  for (const char* id : {"mv-locked", "mv-playlist", "mv-kind"}) {
    test::seedFavorite(db, {.contentId = id, .type = "movie", .addedAtMs = ++t});
    // 60 of 600 seconds leaves each movie partly watched, and the continue-watching case expects
    // all three there.
    test::seedPlayback(db, {.contentId = id,
                            .type = "movie",
                            .watchedAtMs = ++t,
                            .positionSeconds = 60,
                            .durationSeconds = 600});
  }
  // Series are only favourited; their watch history comes through the episodes below.
  for (const char* id : {"se-locked", "se-playlist", "se-kind"}) {
    test::seedFavorite(db, {.contentId = id, .type = "series", .addedAtMs = ++t});
  }
  for (const char* id : {"ep-locked", "ep-playlist"}) {
    test::seedPlayback(db, {.contentId = id,
                            .type = "episode",
                            .watchedAtMs = ++t,
                            .positionSeconds = 60,
                            .durationSeconds = 600});
  }
}

// What the lock hides: the items and the categories themselves.
const Ids kLocked = {"ch-locked", "mv-locked", "mv-night", "se-locked",  "ep-locked",
                     "live p1/5", "vod p1/6",  "vod p1/8", "series p1/7"};

// The lock holds in pinClosed and kidsProfile; pinOpened and noPin show everything.
enum class Mode { pinClosed, kidsProfile, pinOpened, noPin };

// Labels each failure with its mode. noPin, like any value not listed, falls through to the final
// return.
const char* nameOf(Mode mode) {
  switch (mode) {
    case Mode::pinClosed:
      return "PIN set, lock closed";
    case Mode::kidsProfile:
      return "kids profile";
    case Mode::pinOpened:
      return "PIN set, lock opened";
    case Mode::noPin:
      break;
  }
  return "no PIN";
}

// Collects the id field of each item. An item repeated across lists counts once, since sets are
// compared.
template <class T>
void addIds(Ids& ids, const std::vector<T>& items) {
  for (const T& item : items) ids.insert(item.id);
}

template <class T>
Ids idsIn(const std::vector<T>& items) {
  Ids ids;
  addIds(ids, items);
  return ids;
}

// Fixture: a temporary database seeded with the catalogue and a state container over it, so each
// page's providers can be asked in turn for what they show.
class ParentalLockTest : public ::testing::Test {
 protected:
  // Runs for each test. It seeds the database, then creates the custom group "Mix" for "me"
  // holding the nine channels, movies and series; episodes and mv-night stay out.
  ParentalLockTest() {
    data.seed(seedCatalogue);
    groupId = test::runTask(library().createGroup("me", "Mix")).id;
    for (const ContentRef& ref :
         {ContentRef{ContentType::channel, "ch-locked"}, ContentRef{ContentType::channel, "ch-playlist"},
          ContentRef{ContentType::channel, "ch-kind"}, ContentRef{ContentType::movie, "mv-locked"},
          ContentRef{ContentType::movie, "mv-playlist"}, ContentRef{ContentType::movie, "mv-kind"},
          ContentRef{ContentType::series, "se-locked"}, ContentRef{ContentType::series, "se-playlist"},
          ContentRef{ContentType::series, "se-kind"}}) {
      test::runTask(library().addToGroup(groupId, ref));
    }
  }

  LibraryRepository& library() { return *container.read(libraryRepositoryProvider); }

  // Puts the container in one lock state. The locked categories are kLocks in every mode. What
  // differs is the PIN (only pinClosed and pinOpened), the kids flag (only kidsProfile) and the
  // unlock flag (only pinOpened). So noPin stores the locks yet hides nothing, and kidsProfile
  // hides them with no PIN at all.
  void enter(Mode mode) {
    Profile me;
    me.id = "me";
    me.isKids = mode == Mode::kidsProfile;
    container.set(activeProfileProvider, std::optional<Profile>(me));
    const bool pin = mode == Mode::pinClosed || mode == Mode::pinOpened;
    // The update runs as a task to completion, so the new settings are stored before any page is
    // read.
    test::runTask(container.notifier(parentalControlProvider).update([pin](const ParentalControlSettings& s) {
      return s.copyWith({.pinHash = pin ? hashPin("1234") : std::string(), .lockedCategories = kLocks});
    }));
    container.set(parentalUnlockedProvider, mode == Mode::pinOpened);
  }

  // Runs the provider's future to completion and returns its value.
  template <class T>
  T read(const state::FutureProvider<T>& provider) {
    return test::runTask(container.future(provider));
  }

  // Pagers load on their own. A listener is held for the whole call, the test waits until loading
  // ends, then takes the loaded items' ids. A timeout is recorded as a failure, but the items are
  // still read.
  template <class Pager>
  Ids gridIds(const state::NotifierProvider<Pager>& provider) {
    const auto held = container.listen(provider, [] {});
    EXPECT_TRUE(test::waitFor([&] { return !container.read(provider).isLoading(); }));
    return idsIn(container.read(provider).value().items);
  }

  // Keys read like "p1/5" and "p2/5", so same-numbered categories of two playlists stay apart.
  Ids categoryKeys(const state::FutureProvider<std::vector<ContentCategory>>& provider) {
    Ids keys;
    for (const ContentCategory& c : read(provider)) keys.insert(c.playlistId + "/" + c.id);
    return keys;
  }

  // Each kind's "all" row and categories, and the live custom groups.
  Ids counts() {
    Ids out;
    for (const CategoryKind kind : {CategoryKind::live, CategoryKind::vod, CategoryKind::series}) {
      // Entries read like "vod all 4" or "vod 6: 2". They are keyed by category id alone, so p1/6
      // and p2/6 add into one count.
      const std::string name(enumName(kind));
      const CategoryBrowse browse = read(categoryBrowseProvider(kind));
      out.insert(name + " all " + std::to_string(browse.totalCount));
      for (const auto& [id, count] : browse.counts)
        out.insert(name + " " + id + ": " + std::to_string(count));
      for (const CategoryEntry& entry : browse.specials) {
        // Of the special entries, only custom groups are kept, named by group name; a missing
        // count shows as -1.
        if (SpecialCategoryIds::groupIdOf(entry.id))
          out.insert(name + " " + entry.name + " " + std::to_string(entry.count.value_or(-1)));
      }
    }
    return out;
  }

  // Names start "alpha"; episodes are titled by their ids.
  Ids searched() {
    Ids ids;
    // Both queries use the filter built from the container, the same state the pages read, and
    // their results are merged.
    for (const char* query : {"alpha", "ep-"}) {
      const auto found =
          test::runTask(container.read(searchServiceProvider)
                            ->search(QString::fromLatin1(query), currentSearchFilter(container)));
      // A search that returns no result is skipped, leaving its ids out rather than failing the
      // case.
      if (!found) continue;
      addIds(ids, found->channels);
      addIds(ids, found->movies);
      addIds(ids, found->series);
      addIds(ids, found->episodes);
    }
    return ids;
  }

  // The items the session agreed to play, asked for one after another.
  Ids played() {
    auto& session = container.notifier(playerSessionProvider);
    Ids ids;
    // An id counts as played only if the session's nowPlaying is that same item right after its
    // play call. A refused call leaves something else there, or nothing, and the id is not
    // recorded.
    const auto started = [&](const std::string& id) {
      const auto& now = container.read(playerSessionProvider).nowPlaying;
      if (now && now->contentRef().contentId == id) ids.insert(id);
    };
    // Items are fetched by id from the repositories and handed straight to the session, so the
    // player is reached without any list page.
    for (const Channel& c : test::runTask(container.read(channelRepositoryProvider)
                                              ->getChannelsByIds({"ch-locked", "ch-playlist", "ch-kind"}))) {
      test::runTask(session.playChannel(c));
      started(c.id);
    }
    for (const VodItem& m : test::runTask(container.read(vodRepositoryProvider)
                                              ->getMoviesByIds({"mv-locked", "mv-playlist", "mv-kind"}))) {
      test::runTask(session.playMovie(m, false));
      started(m.id);
    }
    for (const char* id : {"ep-locked", "ep-playlist"}) {
      // getEpisode's result is dereferenced, so both episode ids must be in the seed.
      const auto episode = test::runTask(container.read(vodRepositoryProvider)->getEpisode(id));
      test::runTask(session.playEpisode(*episode));
      started(id);
    }
    // Stopping leaves no item playing when the next mode is read.
    test::runTask(session.stop());
    return ids;
  }

  // Detail pages opened by id that show their content rather than the lock.
  Ids openedDetails() {
    // Each page is built over the container and waited on until it leaves "loading". Only "ready"
    // counts as opened, so any other status, the lock among them, leaves the id out.
    Ids ids;
    for (const char* id : {"mv-locked", "mv-playlist", "mv-kind"}) {
      MovieDetailViewModel page(container, QString::fromLatin1(id));
      EXPECT_TRUE(test::waitFor([&] { return page.status() != QStringLiteral("loading"); }));
      if (page.status() == QStringLiteral("ready")) ids.insert(id);
    }
    for (const char* id : {"se-locked", "se-playlist", "se-kind"}) {
      SeriesDetailViewModel page(container, QString::fromLatin1(id));
      EXPECT_TRUE(test::waitFor([&] { return page.status() != QStringLiteral("loading"); }));
      if (page.status() == QStringLiteral("ready")) ids.insert(id);
    }
    return ids;
  }

  // Declared before container, whose initialiser reads data.db, since members are built in
  // declaration order.
  test::TempDatabase data;
  std::string groupId;  // "Mix", holding every item
  // The container swaps in the temporary database and a router starting at /settings whose
  // callback returns no value for any path. It also swaps in a media player factory that makes
  // fakes, so playback needs no real player.
  state::Container container{
      {appDatabaseProvider.overrideWithValue(data.db),
       routerProvider.overrideWithValue(std::make_shared<AppRouter>(
           QStringLiteral("/settings"), [](const QString&) { return std::optional<QString>(); })),
       mediaPlayerFactoryProvider.overrideWithValue(
           MediaPlayerFactory([](const AppSettings&) -> std::unique_ptr<MediaPlayerService> {
             return std::make_unique<test::FakeMediaPlayer>();
           }))}};
};

// Each page with everything it shows while nothing is locked; while the lock
// holds it shows the same less the "-locked" items and categories.
TEST_F(ParentalLockTest, LockedItemsAreOnNoPageAndTheirTwinsOnEvery) {
  using Page = std::function<Ids()>;
  // One page: how to read it, what it shows unlocked and, where ids cannot simply be removed, what
  // it shows locked.
  struct Case {
    const char* page;
    Page read;
    Ids unlocked;
    std::optional<Ids> locked = {};  // else `unlocked` without kLocked
  };
  // Each call reads the home content again, so every case sees the current mode.
  const auto home = [this] { return read(homeContentProvider); };
  const Case cases[] = {
      {"home favourite channels",
       [&] { return idsIn(home().favoriteChannels); },
       {"ch-locked", "ch-playlist", "ch-kind"}},
      {"home recently watched",
       [&] { return idsIn(home().recentChannels); },
       {"ch-locked", "ch-playlist", "ch-kind"}},
      {"home live now", [&] { return idsIn(home().liveNow); }, {"ch-locked", "ch-playlist", "ch-kind"}},
      {"home continue watching",
       [&] {
         Ids i;
         // Continue watching is keyed by the entry's content id. That gives the three movies and
         // two episodes, and no series, which have no playback of their own.
         for (const ResumeItem& r : home().continueWatching) i.insert(r.entry.ref.contentId);
         return i;
       },
       {"mv-locked", "mv-playlist", "mv-kind", "ep-locked", "ep-playlist"}},
      {"home newest movies and series",
       [&] {
         const HomeContent c = home();
         Ids i;
         addIds(i, c.recentMovies);
         addIds(i, c.recentSeries);
         return i;
       },
       {"mv-locked", "mv-playlist", "mv-kind", "mv-night", "se-locked", "se-playlist", "se-kind"}},
      {"favourites movies and series",
       [&] {
         const HomeContent c = home();
         Ids i;
         addIds(i, c.favoriteMovies);
         addIds(i, c.favoriteSeries);
         return i;
       },
       {"mv-locked", "mv-playlist", "mv-kind", "se-locked", "se-playlist", "se-kind"}},
      {"favourites custom group",
       [&] {
         Ids i;
         for (const GroupWithItems& g : read(groupsWithItemsProvider)) {
           addIds(i, g.channels);
           addIds(i, g.movies);
           addIds(i, g.series);
         }
         return i;
       },
       {"ch-locked", "ch-playlist", "ch-kind", "mv-locked", "mv-playlist", "mv-kind", "se-locked",
        "se-playlist", "se-kind"}},
      {"live TV favourites category",
       [&] {
         // Picks the favourites special category and reads the channels it lists, then clears the
         // choice so later cases see all channels again.
         container.set(selectedLiveCategoryProvider,
                       std::optional<std::string>(SpecialCategoryIds::kFavorites));
         Ids i;
         addIds(i, read(liveChannelsProvider));
         container.set(selectedLiveCategoryProvider, std::optional<std::string>());
         const auto specials = read(liveSpecialEntriesProvider);
         // front() is taken as the favourites entry. Its count goes from 3 to 2 under the lock, as
         // the explicit locked set says.
         i.insert("count " + std::to_string(specials.front().count.value_or(-1)));
         return i;
       },
       {"ch-locked", "ch-playlist", "ch-kind", "count 3"},
       Ids{"ch-playlist", "ch-kind", "count 2"}},
      {"live TV all channels",
       [&] { return idsIn(read(liveChannelsProvider)); },
       {"ch-locked", "ch-playlist", "ch-kind"}},
      // Category ids, not playlists, are counted: "5" is p1/5 and p2/5 together.
      {"category counts",
       [&] { return counts(); },
       {"live all 3", "live 5: 2", "live 6: 1", "live Mix 3", "vod all 4", "vod 5: 1", "vod 6: 2", "vod 8: 1",
        "series all 3", "series 5: 1", "series 7: 2"},
       Ids{"live all 2", "live 5: 1", "live 6: 1", "live Mix 2", "vod all 2", "vod 5: 1", "vod 6: 1",
           "series all 2", "series 5: 1", "series 7: 1"}},
      {"movie and series grids",
       [&] {
         // merge moves the series ids into the movie set; the two id sets share no string.
         Ids i = gridIds(moviesPagerProvider);
         i.merge(gridIds(seriesPagerProvider));
         return i;
       },
       {"mv-locked", "mv-playlist", "mv-kind", "mv-night", "se-locked", "se-playlist", "se-kind"}},
      {"movie grid of category 6, both playlists",
       [&] {
         // Choosing "6" by id alone takes both p1/6 and p2/6. Under the lock only mv-playlist of
         // p2/6 remains.
         container.set(selectedMovieCategoryProvider, std::optional<std::string>("6"));
         Ids i = gridIds(moviesPagerProvider);
         container.set(selectedMovieCategoryProvider, std::optional<std::string>());
         return i;
       },
       {"mv-locked", "mv-playlist"}},
      {"category lists",
       [&] {
         // Each key is prefixed by its kind, so live p1/5 and vod p1/5 stay distinct and match the
         // strings in kLocked.
         Ids i;
         for (const auto& k : categoryKeys(liveCategoriesProvider)) i.insert("live " + k);
         for (const auto& k : categoryKeys(movieCategoriesProvider)) i.insert("vod " + k);
         for (const auto& k : categoryKeys(seriesCategoriesProvider)) i.insert("series " + k);
         return i;
       },
       {"live p1/5", "live p2/5", "live p1/6", "vod p1/6", "vod p2/6", "vod p1/5", "vod p1/8", "series p1/7",
        "series p2/7", "series p1/5"}},
      {"search",
       [&] { return searched(); },
       {"ch-locked", "ch-playlist", "ch-kind", "mv-locked", "mv-playlist", "mv-kind", "se-locked",
        "se-playlist", "se-kind", "ep-locked", "ep-playlist"}},
      {"detail opened by id",
       [&] { return openedDetails(); },
       {"mv-locked", "mv-playlist", "mv-kind", "se-locked", "se-playlist", "se-kind"}},
      {"player",
       [&] { return played(); },
       {"ch-locked", "ch-playlist", "ch-kind", "mv-locked", "mv-playlist", "mv-kind", "ep-locked",
        "ep-playlist"}},
  };
  // enter overwrites the profile, the parental settings and the unlock flag each round, so all
  // four modes run in turn on one container and one database.
  for (const Mode mode : {Mode::pinClosed, Mode::kidsProfile, Mode::pinOpened, Mode::noPin}) {
    enter(mode);
    const bool holds = mode == Mode::pinClosed || mode == Mode::kidsProfile;
    for (const Case& c : cases) {
      Ids expected = c.unlocked;
      // Explicit locked sets are needed where the strings are counts rather than ids. In "category
      // counts", vod all falls from 4 to 2 (mv-playlist and mv-kind remain), and vod 6 from 2 to 1
      // since p2/6 still counts. vod 8 disappears, because p1/8 was its only category.
      if (holds && c.locked) expected = *c.locked;
      if (holds && !c.locked)
        std::erase_if(expected, [](const std::string& id) { return kLocked.count(id) != 0; });
      // c.read() reads the page afresh in this mode; the message names both page and mode.
      EXPECT_EQ(c.read(), expected) << c.page << ", " << nameOf(mode);
    }
  }
}

// A person's walk: set a PIN and lock a live and a movie category in the
// settings with the mouse, then visit every page; the locked items are on
// none of them, their twins are, and opening the lock brings them back.
// Every page is grabbed in English and Arabic at two sizes.
class ParentalWalkTest : public ParentalLockTest {
 protected:
  // The profile is named and not a kids profile, and no PIN or lock is set here; the walk sets
  // both through the settings screens.
  void SetUp() override {
    Profile me;
    me.id = "me";
    me.name = "Me";
    container.set(activeProfileProvider, std::optional<Profile>(me));
  }
  // L10n's current language is set by a static call, so English is put back for whatever runs
  // next.
  void TearDown() override { useLanguage(AppLanguage::english, "en"); }

  // The app follows the stored language.
  void useLanguage(AppLanguage language, const char* code) {
    // Both the stored setting and L10n's current language change: the app follows the setting, and
    // the test reads expected texts through L10n::current().
    test::runTask(container.notifier(settingsProvider).update([language](const AppSettings& s) {
      AppSettings next = s;
      next.appLanguage = language;
      return next;
    }));
    L10n::setCurrentLanguage(QString::fromLatin1(code));
  }

  // A popup counts as open only if it is found and its opened property is true.
  static bool opened(test::ScreenWindow& app, const char* name) {
    auto* popup = app.find<QObject>(QString::fromLatin1(name));
    return popup && popup->property("opened").toBool();
  }
  // Closed, exit transition included: a closing modal popup still takes the clicks.
  static bool gone(test::ScreenWindow& app, const char* name) {
    // A popup never created counts as gone too.
    auto* popup = app.find<QObject>(QString::fromLatin1(name));
    return !popup || !popup->property("visible").toBool();
  }
  static void type(test::ScreenWindow& app, const char* text) {
    // Keys go to the window, so the text lands in whichever field the previous click focused.
    for (const char* c = text; *c; ++c) QTest::keyClick(&app.window, *c);
  }
  // The editor's row showing `text`.
  static QQuickItem* editorRow(test::ScreenWindow& app, const QString& text) {
    // Rows named lockedCategory-0, lockedCategory-1 and so on are scanned until the first missing
    // index. Null means no row shows that text.
    for (int row = 0;; ++row) {
      auto* item = app.find<QQuickItem>(QStringLiteral("lockedCategory-%1").arg(row));
      if (!item) return nullptr;
      if (item->property("text").toString() == text) return item;
    }
  }
  // Types "1234", the PIN the walk set, and waits until the dialog is fully gone before the next
  // click.
  void enterPin(test::ScreenWindow& app) {
    KELV_WAIT_TRUE(opened(app, "pinDialog"));
    ASSERT_TRUE(app.click(QStringLiteral("pinField")));
    type(app, "1234");
    ASSERT_TRUE(app.click(QStringLiteral("unlockButton")));
    KELV_WAIT_TRUE(gone(app, "pinDialog"));
  }

  // One sidebar destination, a twin whose appearance proves the page loaded, and the object names
  // that must be absent while the lock holds.
  struct Stop {
    const char* destination;
    const char* twin;    // shown once the page has loaded
    QStringList locked;  // named items absent while the lock holds
  };

  // Each page by its sidebar entry: the locked items absent, or (lock open) present.
  void visitEveryPage(test::ScreenWindow& app, const QString& shot, bool lockHolds) {
    // Only live p1/5 and movie p1/6 are locked in this walk, so series has no locked item to
    // check. Home also checks mv-locked's resume card.
    const Stop stops[] = {
        {"/home", "channel-ch-playlist", {"channel-ch-locked", "resume-mv-locked"}},
        {"/live", "channel-ch-playlist", {"channel-ch-locked"}},
        {"/movies", "cell-mv-playlist", {"cell-mv-locked"}},
        {"/series", "cell-se-playlist", {}},
        {"/favorites", "channel-ch-playlist", {"channel-ch-locked", "movie-mv-locked"}},
        {"/search", "searchField", {"result-channel-ch-locked", "result-movie-mv-locked"}},
    };
    for (const Stop& stop : stops) {
      const QString destination = QString::fromLatin1(stop.destination);
      // The sidebar entry must be shown before the click. The twin is then awaited, so absence is
      // never checked on a page still loading.
      KELV_WAIT_TRUE(app.shown(QStringLiteral("destination:") + destination) != nullptr) << stop.destination;
      ASSERT_TRUE(app.click(QStringLiteral("destination:") + destination)) << stop.destination;
      KELV_WAIT_TRUE(app.shown(QString::fromLatin1(stop.twin)) != nullptr);
      // Search shows results only once typed into, so "alpha" is typed and a movie twin awaited
      // before the locked results are checked.
      if (destination == QStringLiteral("/search")) {
        ASSERT_TRUE(app.click(QStringLiteral("searchField")));
        type(app, "alpha");
        KELV_WAIT_TRUE(app.shown(QStringLiteral("result-movie-mv-playlist")) != nullptr);
      }
      // Pending events are processed once before the absence check, which runs a single time
      // rather than being waited on.
      test::drainEvents();
      for (const QString& name : stop.locked) {
        // With the lock holding, find must not return the object at all, hidden or not. With it
        // open, each name must come to be shown.
        if (lockHolds) {
          EXPECT_EQ(app.find<QObject>(name), nullptr) << stop.destination << " " << name.toStdString();
        } else {
          KELV_WAIT_TRUE(app.shown(name) != nullptr) << stop.destination << " " << name.toStdString();
        }
      }
      // Shots are named like parental-en-1280-home, since mid(1) drops the destination's leading
      // slash.
      app.grab(QStringLiteral("parental-%1-%2").arg(shot, destination.mid(1)));
    }
  }
};

TEST_F(ParentalWalkTest, APinAndTwoLockedCategoriesHoldOnEveryPage) {
  useLanguage(AppLanguage::english, "en");
  {
    // The first window opens on /settings, where the router starts.
    test::ScreenWindow app(container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {},
                           {1280, 800});
    ASSERT_NE(app.item, nullptr);
    KELV_WAIT_TRUE(app.shown(QStringLiteral("setupParentalRow")) != nullptr);
    ASSERT_TRUE(app.click(QStringLiteral("setupParentalRow")));
    KELV_WAIT_TRUE(opened(app, "setPinDialog"));
    ASSERT_TRUE(app.click(QStringLiteral("newPinField")));
    type(app, "1234");
    ASSERT_TRUE(app.click(QStringLiteral("confirmPinField")));
    type(app, "1234");
    ASSERT_TRUE(app.click(QStringLiteral("savePinButton")));
    // The PIN must be stored before the dialog is awaited gone.
    KELV_WAIT_TRUE(container.read(parentalControlProvider).enabled());
    KELV_WAIT_TRUE(gone(app, "setPinDialog"));

    KELV_WAIT_TRUE(app.shown(QStringLiteral("lockedCategoriesRow")) != nullptr);
    ASSERT_TRUE(app.click(QStringLiteral("lockedCategoriesRow")));
    // The editor of locked categories asks for the PIN first.
    ASSERT_NO_FATAL_FAILURE(enterPin(app));
    KELV_WAIT_TRUE(opened(app, "lockedCategoriesDialog"));
    // "Late news" is live p1/5 and "Late films" is movie p1/6. Both names are unique in the seed,
    // so the rows found are those categories.
    for (const char* name : {"Late news", "Late films"}) {
      QQuickItem* row = nullptr;
      KELV_WAIT_TRUE((row = editorRow(app, QString::fromLatin1(name))) != nullptr);
      ASSERT_TRUE(app.click(row)) << name;
    }
    QTest::qWait(300);  // the ticks' animation ends before the grab; nothing is asserted on it
    app.grab(QStringLiteral("parental-editor-en-1280"));
    ASSERT_TRUE(app.click(QStringLiteral("saveCategoriesButton")));
    KELV_WAIT_TRUE(gone(app, "lockedCategoriesDialog"));
    // Exactly the two clicked categories are stored, and entering the PIN for the editor has left
    // the lock closed.
    EXPECT_EQ(container.read(parentalControlProvider).lockedCategories,
              (std::set<LockedCategory>{{CategoryKind::live, "p1", "5"}, {CategoryKind::vod, "p1", "6"}}));
    EXPECT_FALSE(container.read(parentalUnlockedProvider));

    ASSERT_NO_FATAL_FAILURE(visitEveryPage(app, QStringLiteral("en-1280"), true));

    // Opening the lock in the settings brings the items back on every page.
    ASSERT_TRUE(app.click(QStringLiteral("destination:/settings")));
    KELV_WAIT_TRUE(app.shown(QStringLiteral("lockRow")) != nullptr);
    // The lock row, with the PIN, opens the lock.
    ASSERT_TRUE(app.click(QStringLiteral("lockRow")));
    ASSERT_NO_FATAL_FAILURE(enterPin(app));
    KELV_WAIT_TRUE(container.read(parentalUnlockedProvider));
    ASSERT_NO_FATAL_FAILURE(visitEveryPage(app, QStringLiteral("en-1280-open"), false));
  }
  // The first window was destroyed when its scope ended; the lock is closed again for the windows
  // that follow.
  container.set(parentalUnlockedProvider, false);
  for (const char* language : {"en", "ar"}) {
    useLanguage(language == std::string_view("ar") ? AppLanguage::arabic : AppLanguage::english, language);
    for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
      // English at 1280 was walked above, leaving three windows: English at 900, and Arabic at
      // both sizes.
      if (language == std::string_view("en") && size.width() == 1280) continue;
      // The router is shared through the container, so each new window starts on /home rather than
      // where the last one ended.
      container.read(routerProvider)->go(QStringLiteral("/home"));
      test::ScreenWindow app(container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {}, size);
      ASSERT_NE(app.item, nullptr);
      ASSERT_NO_FATAL_FAILURE(visitEveryPage(
          app, QStringLiteral("%1-%2").arg(QString::fromLatin1(language)).arg(size.width()), true));
    }
  }
}

// With a PIN set and the lock closed: every count beside a list counts what
// the list shows, a category picked while the lock was open and now hidden
// gives way to all items, and the guide of an empty category says so and
// offers all channels. In English and Arabic, at two sizes (the narrow
// window lists the categories in a sheet).
TEST_F(ParentalWalkTest, CountsSelectionsAndTheGuideFollowTheClosedLock) {
  // A second custom group holds only ch-locked, so under the lock its row must count 0 and list
  // nothing.
  const std::string lateId = test::runTask(library().createGroup("me", "Late")).id;
  test::runTask(library().addToGroup(lateId, {ContentType::channel, "ch-locked"}));
  // Group rows are named category-group: followed by the group id.
  const QString mix = QStringLiteral("category-group:") + QString::fromStdString(groupId);
  const QString late = QStringLiteral("category-group:") + QString::fromStdString(lateId);

  for (const char* language : {"en", "ar"}) {
    useLanguage(language == std::string_view("ar") ? AppLanguage::arabic : AppLanguage::english, language);
    for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
      const QString shot =
          QStringLiteral("parental-traces-%1-%2").arg(QString::fromLatin1(language)).arg(size.width());
      SCOPED_TRACE(shot.toStdString());
      // Each round starts with kLocks stored, a PIN set and the lock open, undoing the previous
      // round's closing. Both selections are then cleared, so each window starts on all items.
      enter(Mode::pinOpened);
      container.set(selectedMovieCategoryProvider, std::optional<std::string>());
      container.set(selectedLiveCategoryProvider, std::optional<std::string>());
      // The window opens on the movies page.
      container.read(routerProvider)->go(QStringLiteral("/movies"));
      test::ScreenWindow app(container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {}, size);
      ASSERT_NE(app.item, nullptr);
      // 900 is below 1000, so that size lists categories in a sheet, while 1280 shows the rail.
      const bool narrow = size.width() < 1000;
      // The list of categories: the rail, or on a narrow window the sheet.
      const auto categories = [&] {
        // Opens the sheet only when narrow and not open yet; on the wide window it does nothing.
        if (narrow && !opened(app, "categorySheet")) {
          KELV_WAIT_TRUE(app.shown(QStringLiteral("category-selector")) != nullptr);
          ASSERT_TRUE(app.click(app.shown(QStringLiteral("category-selector"))));
          KELV_WAIT_TRUE(opened(app, "categorySheet"));
        }
      };
      const auto closeCategories = [&] {
        if (!narrow || !opened(app, "categorySheet")) return;
        QTest::keyClick(&app.window, Qt::Key_Escape);
        KELV_WAIT_TRUE(gone(app, "categorySheet"));
      };
      const auto row = [&](const QString& key) -> QQuickItem* {
        // Waits for the row to be shown. On timeout the failure is recorded and null returned.
        QQuickItem* item = nullptr;
        EXPECT_TRUE(test::waitFor([&] { return (item = app.shown(key)) != nullptr; })) << key.toStdString();
        return item;
      };
      const auto countOf = [&](const QString& key) {
        QQuickItem* item = row(key);
        // -2 when the row never shows, a value no real count takes.
        return item ? item->property("count").toInt() : -2;
      };
      // A click on a row; the sheet closes, and takes clicks until it has.
      const auto pick = [&](const QString& key) {
        // A fatal assertion in these lambdas returns from the lambda only, so callers wrap each
        // call in ASSERT_NO_FATAL_FAILURE to stop the test.
        ASSERT_NO_FATAL_FAILURE(categories());
        ASSERT_TRUE(app.click(row(key))) << key.toStdString();
        if (narrow) {
          KELV_WAIT_TRUE(gone(app, "categorySheet"));
        }
      };
      const auto go = [&](const char* destination) {
        const QString name = QStringLiteral("destination:") + QString::fromLatin1(destination);
        KELV_WAIT_TRUE(app.shown(name) != nullptr) << destination;
        ASSERT_TRUE(app.click(app.shown(name))) << destination;
      };

      // The lock open, the user picks the category it will hide.
      ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("category-8")));
      KELV_WAIT_TRUE(app.shown(QStringLiteral("cell-mv-night")) != nullptr);
      // Then closes the lock in the settings.
      ASSERT_NO_FATAL_FAILURE(go("/settings"));
      KELV_WAIT_TRUE(app.shown(QStringLiteral("lockRow")) != nullptr);
      // With the lock open, a click on the lock row closes it without a PIN.
      ASSERT_TRUE(app.click(app.shown(QStringLiteral("lockRow"))));
      KELV_WAIT_TRUE(!container.read(parentalUnlockedProvider));

      // Movies: all movies, ticked and counted without the locked ones.
      ASSERT_NO_FATAL_FAILURE(go("/movies"));
      KELV_WAIT_TRUE(app.shown(QStringLiteral("cell-mv-playlist")) != nullptr);
      ASSERT_NO_FATAL_FAILURE(categories());
      // All movies is selected in place of the hidden 8. Count 2 is mv-playlist and mv-kind, and
      // category 6 counts 1 for p2/6.
      EXPECT_TRUE(row(QStringLiteral("category-all"))->property("selected").toBool());
      EXPECT_EQ(countOf(QStringLiteral("category-all")), 2);
      EXPECT_EQ(countOf(QStringLiteral("category-6")), 1);
      EXPECT_EQ(app.shown(QStringLiteral("category-8")), nullptr);
      app.grab(shot + QStringLiteral("-movies"));
      ASSERT_NO_FATAL_FAILURE(closeCategories());

      ASSERT_NO_FATAL_FAILURE(go("/series"));
      KELV_WAIT_TRUE(app.shown(QStringLiteral("cell-se-playlist")) != nullptr);
      ASSERT_NO_FATAL_FAILURE(categories());
      // All counts se-playlist and se-kind, and 7 counts only p2/7.
      EXPECT_EQ(countOf(QStringLiteral("category-all")), 2);
      EXPECT_EQ(countOf(QStringLiteral("category-7")), 1);
      ASSERT_NO_FATAL_FAILURE(closeCategories());

      // Live TV: each count is what a click on its row lists.
      ASSERT_NO_FATAL_FAILURE(go("/live"));
      KELV_WAIT_TRUE(app.shown(QStringLiteral("channel-ch-playlist")) != nullptr);
      ASSERT_NO_FATAL_FAILURE(categories());
      // All 2 is ch-playlist and ch-kind, and 5 counts p2/5 alone. Late holds only ch-locked, so
      // 0, and Mix gives 2.
      EXPECT_EQ(countOf(QStringLiteral("category-all")), 2);
      EXPECT_EQ(countOf(QStringLiteral("category-5")), 1);
      EXPECT_EQ(countOf(late), 0);
      EXPECT_EQ(countOf(mix), 2);
      // Picking Mix lists its two twins and not ch-locked, matching the count beside it.
      ASSERT_NO_FATAL_FAILURE(pick(mix));
      KELV_WAIT_TRUE(app.shown(QStringLiteral("channel-ch-kind")) != nullptr);
      EXPECT_NE(app.shown(QStringLiteral("channel-ch-playlist")), nullptr);
      EXPECT_EQ(app.shown(QStringLiteral("channel-ch-locked")), nullptr);
      // Late lists nothing, so the empty-category notice is shown.
      ASSERT_NO_FATAL_FAILURE(pick(late));
      KELV_WAIT_TRUE(app.shown(QStringLiteral("noChannelsInCategory")) != nullptr);
      app.grab(shot + QStringLiteral("-live"));

      // The guide of that empty group says what is true and offers all channels.
      ASSERT_NO_FATAL_FAILURE(go("/guide"));
      QQuickItem* empty = nullptr;
      // The guide keeps the Late selection. Its empty title must equal the current language's
      // text, checked in both English and Arabic.
      KELV_WAIT_TRUE((empty = app.shown(QStringLiteral("noGuide"))) != nullptr);
      EXPECT_EQ(test::ScreenWindow::findIn(empty, QStringLiteral("emptyTitle"))
                    ->property("text")
                    .toString()
                    .toStdString(),
                L10n::current().noChannelsInCategoryTitle().toStdString());
      app.grab(shot + QStringLiteral("-guide"));
      // The action offers all channels, and the grid shows 2, the channels left under the lock.
      ASSERT_TRUE(app.click(
          qobject_cast<QQuickItem*>(test::ScreenWindow::findIn(empty, QStringLiteral("emptyAction")))));
      KELV_WAIT_TRUE(app.shown(QStringLiteral("guideGrid")) != nullptr &&
                     app.shown(QStringLiteral("guideGrid"))->property("count").toInt() == 2);
    }
  }
}

}  // namespace
}  // namespace kelv
