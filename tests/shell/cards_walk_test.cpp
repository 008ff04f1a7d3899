// The cards a user meets outside the library grids (home, favourites, search,
// "More like this"), walked with the mouse over a catalogue of namesakes that
// only the end of their long titles tells apart, and over artwork that cannot
// be shown: a missing picture, a web page, a picture over the cap, and one
// that never finishes. A QML warning fails any test (support/qml_warnings.h).
#include "app/providers.h"
#include "core/logging/app_logger.h"
#include "features/player/application/player_providers.h"
#include "features/profiles/application/active_profile.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/l10n.h"
#include "routing/app_router.h"
#include "routing/router_provider.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/fake_media_player.h"
#include "support/loopback_http_server.h"
#include "support/screen_window.h"
#include "support/temp_database.h"
#include "support/wait.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace kelv {
namespace {

const char* const kEnds[] = {"(2019)", "(2021)", "(2023)"};
const char* const kChannelEnds[] = {"[HD]", "[FHD]", "[4K]"};
const std::string kTitle = "Echo Broken Mirror of the Long and Silent Winter Night";
const std::string kChannel = "Echo Broken Mirror Television Network International Entertainment";

class CardsWalkTest : public ::testing::Test {
 protected:
  CardsWalkTest() {
    data.seed([](SQLite::Database& db) {
      test::seedPlaylist(db, {.id = "p1"});
      test::seedProfile(db, "me");
      test::seedCategory(db, {.id = "m", .kind = "vod", .name = "Drama"});
      test::seedCategory(db, {.id = "s", .kind = "series", .name = "Shows"});
      test::seedCategory(db, {.id = "l", .kind = "live", .name = "News"});
      for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        test::seedMovie(db,
                        {.id = "mv" + n, .title = kTitle + " " + kEnds[i], .categoryId = "m", .addedAt = i});
        test::seedSeries(db,
                         {.id = "se" + n, .title = kTitle + " " + kEnds[i], .categoryId = "s", .addedAt = i});
        test::seedChannel(db, {.id = "ch" + n, .name = kChannel + " " + kChannelEnds[i], .categoryId = "l"});
        test::seedFavorite(db, {.contentId = "ch" + n, .addedAtMs = i});
        test::seedFavorite(db, {.contentId = "mv" + n, .type = "movie", .addedAtMs = i});
        test::seedFavorite(db, {.contentId = "se" + n, .type = "series", .addedAtMs = i});
      }
      // Search matches the normalised names, which the seed leaves as given.
      db.exec("UPDATE vod_items SET norm_title = lower(title)");
      db.exec("UPDATE series SET norm_title = lower(title)");
      db.exec("UPDATE channels SET norm_name = lower(name)");
    });
    Profile me;
    me.id = "me";
    me.name = "Me";
    container.set(activeProfileProvider, std::optional<Profile>(me));
  }
  ~CardsWalkTest() override { test::useLanguage(container, "en"); }

  // Every card title shown: whole (nothing cut by the Text), each with its end.
  void expectTitlesTellApart(test::ScreenWindow& app, const char* page) {
    std::map<QString, int> seen;
    for (const char* name : {"posterTitle", "wideTitle"}) {
      for (QObject* each :
           test::ScreenWindow::findAllIn(app.window.contentItem(), QString::fromLatin1(name))) {
        auto* label = qobject_cast<QQuickItem*>(each);
        const QString text = label ? label->property("text").toString() : QString();
        if (!label || !label->isVisible() || !text.startsWith(u"Echo")) continue;
        ++seen[text];
        EXPECT_FALSE(label->property("truncated").toBool()) << page << ": " << text.toStdString();
        const bool ended =
            std::ranges::any_of(kEnds, [&](const char* end) { return text.endsWith(end); }) ||
            std::ranges::any_of(kChannelEnds, [&](const char* end) { return text.endsWith(end); });
        EXPECT_TRUE(ended) << page << ": " << text.toStdString();
      }
    }
    EXPECT_FALSE(seen.empty()) << page;
  }

  void go(test::ScreenWindow& app, const char* destination) {
    const QString name = QStringLiteral("destination:") + QString::fromLatin1(destination);
    KELV_WAIT_TRUE(app.shown(name) != nullptr) << destination;
    ASSERT_TRUE(app.click(app.shown(name))) << destination;
  }

  void search(test::ScreenWindow& app, const char* text) {
    ASSERT_NO_FATAL_FAILURE(go(app, "/search"));
    KELV_WAIT_TRUE(app.shown(QStringLiteral("searchField")) != nullptr);
    ASSERT_TRUE(app.click(app.shown(QStringLiteral("searchField"))));
    // The field keeps the last search: typed over.
    QTest::keyClick(&app.window, Qt::Key_A, Qt::ControlModifier);
    for (const char* c = text; *c; ++c) QTest::keyClick(&app.window, *c);
    KELV_WAIT_TRUE(app.shown(QStringLiteral("result-movie-mv3")) != nullptr);
  }

  test::TempDatabase data;
  state::Container container{
      {appDatabaseProvider.overrideWithValue(data.db),
       routerProvider.overrideWithValue(std::make_shared<AppRouter>(
           QStringLiteral("/home"), [](const QString&) { return std::optional<QString>(); })),
       mediaPlayerFactoryProvider.overrideWithValue(
           MediaPlayerFactory([](const AppSettings&) -> std::unique_ptr<MediaPlayerService> {
             return std::make_unique<test::FakeMediaPlayer>();
           }))}};
};

// Long titles take two lines and, cut, lose their middle: the year (or the
// quality of a channel) that tells the three "Echo" cards apart stays.
TEST_F(CardsWalkTest, NamesakesStayApartOnEveryRowOfCards) {
  for (const char* language : {"en", "ar"}) {
    for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
      const QString shot = QStringLiteral("cards-%1-%2").arg(QString::fromLatin1(language)).arg(size.width());
      SCOPED_TRACE(shot.toStdString());
      test::useLanguage(container, language);
      container.read(routerProvider)->go(QStringLiteral("/home"));
      test::ScreenWindow app(container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {}, size);
      ASSERT_NE(app.item, nullptr);

      KELV_WAIT_TRUE(app.shown(QStringLiteral("movie-mv3")) != nullptr);
      expectTitlesTellApart(app, "home");
      app.grab(shot + QStringLiteral("-home"));

      ASSERT_NO_FATAL_FAILURE(go(app, "/favorites"));
      KELV_WAIT_TRUE(app.shown(QStringLiteral("favoriteRow-channels")) != nullptr);
      expectTitlesTellApart(app, "favourites");
      app.grab(shot + QStringLiteral("-favorites"));

      ASSERT_NO_FATAL_FAILURE(search(app, "Echo"));
      expectTitlesTellApart(app, "search");
      app.grab(shot + QStringLiteral("-search"));

      ASSERT_TRUE(app.click(app.shown(QStringLiteral("result-movie-mv1"))));
      KELV_WAIT_TRUE(app.shown(QStringLiteral("related-1")) != nullptr);
      test::ScreenWindow::scrollTo(app.shown(QStringLiteral("related-1")));
      expectTitlesTellApart(app, "more like this");
      app.grab(shot + QStringLiteral("-related"));
    }
  }
}

// Artwork that cannot be shown leaves each tile its placeholder and is no
// warning, neither of QML nor in the app's log, on a first visit and on the
// next (when the loader knows the address failed).
TEST_F(CardsWalkTest, BrokenAndHugeArtworkLeavesPlaceholdersAndNoWarnings) {
  test::LoopbackHttpServer artwork;
  artwork.route("/page.jpg", test::LoopbackResponse::ok("<html><body>Not here</body></html>", "text/html"));
  test::LoopbackResponse huge = test::LoopbackResponse::ok(QByteArray(), "image/jpeg");
  huge.headers.append(qMakePair(QByteArray("Content-Length"), QByteArray("48000000")));
  huge.stallAfter = 0;
  artwork.route("/huge.jpg", huge);
  test::LoopbackResponse slow = test::LoopbackResponse::ok(QByteArray(4096, 'x'), "image/jpeg");
  slow.stallAfter = 16;
  artwork.route("/slow.jpg", slow);
  const std::map<std::string, QString> posters = {
      {"mv1", QStringLiteral("/missing.jpg")}, {"mv2", QStringLiteral("/page.jpg")},
      {"mv3", QStringLiteral("/huge.jpg")},    {"se1", QStringLiteral("/slow.jpg")},
      {"se2", QStringLiteral("/missing.jpg")}, {"se3", QStringLiteral("/page.jpg")}};
  data.seed([&](SQLite::Database& db) {
    for (const auto& [id, path] : posters) {
      SQLite::Statement update(db, id.starts_with("mv") ? "UPDATE vod_items SET poster_url = ? WHERE id = ?"
                                                        : "UPDATE series SET poster_url = ? WHERE id = ?");
      update.bind(1, artwork.url(path).toString().toStdString());
      update.bind(2, id);
      update.exec();
    }
    SQLite::Statement logos(db, "UPDATE channels SET logo_url = ?");
    logos.bind(1, artwork.url(QStringLiteral("/missing.png")).toString().toStdString());
    logos.exec();
  });
  test::useLanguage(container, "en");
  container.read(routerProvider)->go(QStringLiteral("/home"));
  test::ScreenWindow app(container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {}, {1280, 800});
  ASSERT_NE(app.item, nullptr);

  // The tile's placeholder icon, once its load has settled.
  const auto placeholderShown = [&](const QString& tile) {
    QQuickItem* item = app.shown(tile);
    auto* icon =
        item ? qobject_cast<QQuickItem*>(test::ScreenWindow::findIn(item, QStringLiteral("fallbackIcon")))
             : nullptr;
    return icon && icon->isVisible();
  };
  const auto settledOn = [&](std::initializer_list<const char*> tiles) {
    for (const char* tile : tiles) KELV_WAIT_TRUE(placeholderShown(QString::fromLatin1(tile))) << tile;
  };

  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit ? "second visit" : "first visit");
    if (visit) {
      ASSERT_NO_FATAL_FAILURE(go(app, "/home"));
    }
    // The slow picture ("series-se1") is still coming when the page is left.
    ASSERT_NO_FATAL_FAILURE(settledOn({"movie-mv1", "movie-mv2", "movie-mv3", "series-se2", "channel-ch1"}));
    app.grab(QStringLiteral("artwork-broken-home-%1").arg(visit));
    ASSERT_NO_FATAL_FAILURE(go(app, "/movies"));
    ASSERT_NO_FATAL_FAILURE(settledOn({"cell-mv1", "cell-mv2", "cell-mv3"}));
    ASSERT_NO_FATAL_FAILURE(go(app, "/favorites"));
    ASSERT_NO_FATAL_FAILURE(settledOn({"movie-mv1", "series-se3", "channel-ch2"}));
    ASSERT_NO_FATAL_FAILURE(search(app, "Echo"));
    ASSERT_NO_FATAL_FAILURE(settledOn({"result-movie-mv1", "result-movie-mv2", "result-movie-mv3"}));
  }

  // Asked for once: what cannot be shown is not asked again while the app runs.
  for (const char* path : {"/missing.jpg", "/page.jpg", "/huge.jpg", "/missing.png"})
    EXPECT_EQ(artwork.hits(path), 1) << path;
  // At most a debug line: no warning of the loader's in the app's log.
  for (const LogEntry& entry : AppLogger::instance().recentErrors())
    EXPECT_NE(entry.tag, QStringLiteral("shared")) << entry.toString().toStdString();
}

}  // namespace
}  // namespace kelv
