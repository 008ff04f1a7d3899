// A new user's walk through the libraries in the whole app window, against a
// loopback panel with a few thousand movies and series: scroll the movies to
// the end, change sort and category, play a movie and stop at 40 s, see the
// resume offer, open a series whose episodes are fetched on the way. With
// KELV_SCREENSHOT_DIR set, each step is saved there in English and Arabic.
#include "data/services/import_service_provider.h"
#include "domain/repositories/repository_providers.h"
#include "features/library/application/library_providers.h"
#include "features/player/application/player_session_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/l10n.h"
#include "library/library_app.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/fake_panel_server.h"
#include "support/house_ads.h"
#include "support/loopback_http_server.h"

#include "shared/widgets/images/content_image_policy.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QQuickStyle>
#include <QUrl>

namespace kelv {
namespace {

class LibraryWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // As the host program does, before the first engine.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    panel.useSyntheticCatalogue(50, 3000, 1200);
    Playlist playlist;
    playlist.id = "p1";
    playlist.name = "Panel";
    playlist.sourceType = PlaylistSourceType::xtream;
    playlist.url = panel.baseUrl().toStdString();
    playlist.username = "user";
    auto playlists = app.container.read(playlistRepositoryProvider);
    test::runTask(playlists->savePlaylist(playlist));
    test::runTask(playlists->saveSecret("p1", "pass"));
    test::runTask(app.container.read(playlistImportServiceProvider)->import(playlist, "pass"), 60000);
    // Artwork from a loopback server: eight posters in turn.
    const QColor colours[] = {"#3D5A80", "#98C1D9", "#EE6C4D", "#293241",
                              "#6A994E", "#BC4749", "#F2E8CF", "#A7C957"};
    for (int i = 0; i < 8; ++i) {
      QImage image(400, 600, QImage::Format_RGB32);
      image.fill(colours[i]);
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "JPG");
      artwork.route("/poster/" + QByteArray::number(i) + ".jpg",
                    test::LoopbackResponse::ok(bytes, "image/jpeg"));
    }
    const std::string base = artwork.url(QStringLiteral("/poster/")).toString().toStdString();
    app.data.seed([base](SQLite::Database& db) {
      test::seedProfile(db, "me");
      for (const char* table : {"vod_items", "series"}) {
        SQLite::Statement s(db,
                            std::string("UPDATE ") + table + " SET poster_url = ? || (rowid % 8) || '.jpg'");
        s.bind(1, base);
        s.exec();
      }
    });
    Profile me;
    me.id = "me";
    me.name = "Me";
    app.container.set(activeProfileProvider, std::optional<Profile>(me));
    // A house ad with a picture in every inline slot, and a favourite or two
    // for the home and favourites pages.
    test::storeHouseFeed(app.container,
                         artwork.url(QStringLiteral("/poster/2.jpg")).toString().toStdString());
    test::startHouseAds(app.container, app.adNow);
    app.data.seed([](SQLite::Database& db) {
      const std::string movie = db.execAndGet("SELECT id FROM vod_items ORDER BY id LIMIT 1").getString();
      const std::string channel = db.execAndGet("SELECT id FROM channels ORDER BY id LIMIT 1").getString();
      test::seedFavorite(db, {.contentId = channel});
      test::seedFavorite(db, {.contentId = movie, .type = "movie"});
    });
  }

  // Pages the router let go are deleted later; their ad slots give their ads
  // back to the container, which must still be there.
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    test::drainEvents();
  }

  void shoot(test::PageWindow& window, const QString& name) {
    const QString dir = qEnvironmentVariable("KELV_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QTest::qWait(400);  // posters fade in
    QDir().mkpath(dir);
    window.window.grabWindow().save(dir + u'/' + name + u'_' + language + u'_' +
                                    QString::number(window.window.width()) + QStringLiteral(".png"));
  }

  void walk(QSize size);

  test::FakePanelServer panel;
  test::LoopbackHttpServer artwork;
  test::LibraryApp app;
  QTemporaryDir images;
  QString language = QStringLiteral("en");
};

void LibraryWalkTest::walk(QSize size) {
  test::PageWindow root(app, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), {}, size,
                        [this](QQmlEngine& engine) { installImageCache(engine, images.path()); });
  // Playing content leaves the ad layer in a back-off on its test clock.
  test::startHouseAds(app.container, app.adNow);
  app.router().go(QStringLiteral("/movies"));
  QQuickItem* grid = nullptr;
  KELV_WAIT_TRUE((grid = root.find(QStringLiteral("posterGrid"))) != nullptr && grid->isVisible());
  QQuickItem* ad = nullptr;
  KELV_WAIT_TRUE((ad = root.find(QStringLiteral("moviesInlineAd"))) != nullptr && ad->height() > 0);
  shoot(root, QStringLiteral("movies"));

  // 3,000 is 50 full pages: the last spinner cell goes after one empty page.
  // The grid holds what follows the first eight and the inline ad.
  for (int i = 0; i < 200 && grid->property("count").toInt() != 3000 - 8; ++i) {
    const int before = grid->property("count").toInt();
    QMetaObject::invokeMethod(grid, "positionViewAtEnd");
    // A page that has not come by then is asked for again.
    (void)QTest::qWaitFor([&] { return grid->property("count").toInt() != before; }, 2000);
  }
  EXPECT_EQ(grid->property("count").toInt(), 3000 - 8) << "every page loads, then the spinner cell goes";
  shoot(root, QStringLiteral("movies_end"));

  root.click(root.find(QStringLiteral("sortButton")));
  QQuickItem* byYear = nullptr;
  KELV_WAIT_TRUE((byYear = root.find(QStringLiteral("sort-year"))) != nullptr && byYear->isVisible());
  shoot(root, QStringLiteral("sort_menu"));
  root.click(byYear);
  KELV_WAIT_EQ(app.container.read(movieSortProvider), VodSort::year);
  const std::string category =
      app.data.db->db()
          .execAndGet("SELECT id FROM categories WHERE kind = 'vod' ORDER BY id LIMIT 1 OFFSET 2")
          .getString();
  app.container.set(selectedMovieCategoryProvider, std::optional<std::string>(category));
  KELV_WAIT_TRUE((grid = root.find(QStringLiteral("posterGrid"))) != nullptr && grid->isVisible() &&
                 grid->property("count").toInt() > 0);
  shoot(root, QStringLiteral("movies_category"));

  // Open the first movie with the mouse, play it and stop at 40 s.
  QQuickItem* cell = nullptr;
  KELV_WAIT_TRUE((cell = test::findItem(grid, QStringLiteral("posterArtwork"))) != nullptr);
  root.click(cell);
  KELV_WAIT_TRUE(app.router().location().startsWith(QStringLiteral("/movies/detail/")));
  QQuickItem* play = nullptr;
  QTest::qWait(300);
  shoot(root, QStringLiteral("movie"));
  KELV_WAIT_TRUE((play = root.find(QStringLiteral("playButton"))) != nullptr && play->isVisible());
  root.click(play);
  KELV_WAIT_EQ(app.router().location(), QStringLiteral("/player"));
  auto& session = app.container.notifier(playerSessionProvider);
  auto* engine = dynamic_cast<test::FakeMediaPlayer*>(&session.service());
  ASSERT_NE(engine, nullptr);
  // Playback has started and recorded the movie in the history.
  const std::string movieId =
      QUrl::fromPercentEncoding(app.router().entries().front().location.section(u'/', -1).toUtf8())
          .toStdString();
  const auto library = app.container.read(libraryRepositoryProvider);
  KELV_WAIT_TRUE(test::runTask(library->getEntry("me", {ContentType::movie, movieId})).has_value());
  engine->report({.status = PlaybackStatus::playing,
                  .position = std::chrono::seconds(40),
                  .duration = std::chrono::seconds(5400)});
  KELV_WAIT_TRUE(session.state().playerState.position >= std::chrono::seconds(40));
  test::runTask(session.stop());
  app.router().pop();
  KELV_WAIT_TRUE((play = root.find(QStringLiteral("playButton"))) != nullptr && play->isVisible() &&
                 play->property("text").toString().contains(QStringLiteral("0:40")));
  EXPECT_TRUE(root.find(QStringLiteral("fromStartButton"))->isVisible());
  shoot(root, QStringLiteral("movie_resume"));

  // A series whose episodes are not stored yet.
  test::startHouseAds(app.container, app.adNow);
  app.router().go(QStringLiteral("/series"));
  KELV_WAIT_TRUE((grid = root.find(QStringLiteral("posterGrid"))) != nullptr && grid->isVisible());
  KELV_WAIT_TRUE((ad = root.find(QStringLiteral("seriesInlineAd"))) != nullptr && ad->height() > 0);
  shoot(root, QStringLiteral("series"));
  app.router().go(QStringLiteral("/series/detail/p1%3Aseries%3A1"));
  KELV_WAIT_TRUE(root.find(QStringLiteral("episode-p1:episode:1001")) != nullptr);
  shoot(root, QStringLiteral("series_detail"));

  // Home and favourites carry their inline ads too.
  for (const char* page : {"home", "favorites"}) {
    app.router().go(QStringLiteral("/") + QLatin1String(page));
    const QString name = QLatin1String(page) + QStringLiteral("InlineAd");
    KELV_WAIT_TRUE((ad = root.find(name)) != nullptr && ad->height() > 0);
    shoot(root, QLatin1String(page));
  }
}

TEST_F(LibraryWalkTest, ANewUserBrowsesPlaysAndResumes) {
  // Every language and size when screenshots are asked for; English at the
  // full window size otherwise.
  const bool shots = !qEnvironmentVariableIsEmpty("KELV_SCREENSHOT_DIR");
  for (const char* code : {"en", "ar"}) {
    if (!shots && std::string_view(code) == "ar") break;
    language = QString::fromLatin1(code);
    app.container.notifier(settingsProvider).update([code](const AppSettings& s) {
      AppSettings next = s;
      next.appLanguage = std::string_view(code) == "ar" ? AppLanguage::arabic : AppLanguage::english;
      return next;
    });
    for (QSize size : {QSize(1280, 800), QSize(900, 600)}) {
      if (!shots && size.width() == 900) break;
      SCOPED_TRACE(code + std::string(" ") + std::to_string(size.width()));
      walk(size);
      app.container.set(movieSortProvider, VodSort::recent);
      app.container.set(selectedMovieCategoryProvider, std::optional<std::string>());
    }
  }
}

}  // namespace
}  // namespace kelv
