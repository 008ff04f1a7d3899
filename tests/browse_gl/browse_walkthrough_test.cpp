// The guide, home and favourites pages walked as a new user meets them: a
// local M3U playlist whose XMLTV guide comes from a server, a film stopped
// at five minutes and a hearted channel. Each page is kept as a screenshot
// (English and Arabic, 1280x800 and 900x600) under screenshots/ beside the
// test executable.
#include "app/providers.h"
#include "app/qml_module.h"
#include "core/state/qml_container.h"
#include "domain/repositories/repository_providers.h"
#include "features/favorites/application/favorites_controller.h"
#include "features/guide/application/guide_providers.h"
#include "features/guide/domain/guide_geometry.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/settings/application/settings_controller.h"
#include "routing/router_provider.h"
#include "support/catalogue_seed.h"
#include "support/media_http_server.h"
#include "support/process_app.h"
#include "support/quick_find.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

namespace kelv {
namespace {

// Registered during static initialisation so gtest owns the environment and sets it up before any
// test runs; the variable exists only to force that call, and the fixture later reaches the shared
// app through test::processApp().
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::ProcessAppEnvironment);

// Writes the XMLTV time form: fourteen digits from year down to second, taken after converting to
// UTC, so the offset is always " +0000" whatever zone the input carried.
QString stamp(const QDateTime& t) {
  return t.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(" +0000");
}

// Eight channels, two of them in Arabic; programmes from three hours back to
// a day ahead of `now`, and on the first channel one that straddles the
// guide's start.
void writeSources(const QString& dir, const QString& guideUrl, const QDateTime& now) {
  // Index i becomes tvg-id "ch<i>.tv" and channel number i+1; indices 0 to 4 go in the General
  // group and 5 to 7, including the English-named last one, in the Arabic-named group.
  const QStringList names = {QStringLiteral("Alpha News"),   QStringLiteral("Bravo Sport"),
                             QStringLiteral("Charlie Kids"), QStringLiteral("Delta Movies HD"),
                             QStringLiteral("Echo Music"),   QStringLiteral("الجزيرة الإخبارية"),
                             QStringLiteral("قناة الرياضة"), QStringLiteral("Foxtrot Documentary Channel")};
  QFile m3u(dir + QStringLiteral("/local.m3u"));
  // ASSERT_TRUE here only returns from writeSources, which is why the caller wraps the call in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well.
  ASSERT_TRUE(m3u.open(QIODevice::WriteOnly));
  // The url-tvg header names the server's guide.xml, so the guide reaches the app over HTTP when
  // the playlist is imported rather than as a local file.
  QByteArray text = "#EXTM3U url-tvg=\"" + guideUrl.toUtf8() + "\"\n";
  for (int i = 0; i < names.size(); ++i) {
    text += "#EXTINF:-1 tvg-id=\"ch" + QByteArray::number(i) + ".tv\" tvg-chno=\"" +
            QByteArray::number(i + 1) + "\" group-title=\"" + (i < 5 ? "General" : "عربي") + "\"," +
            names[i].toUtf8() + "\nhttp://127.0.0.1:9/live/" + QByteArray::number(i) + ".ts\n";
  }
  // These three entries have no tvg-id, so no guide data can match them; the test expects the
  // import to count only the eight channels as live.
  text += "#EXTINF:-1 group-title=\"Movies\",Harbour Lights (2021)\nhttp://127.0.0.1:9/movie/1.mkv\n";
  text += "#EXTINF:-1 group-title=\"Movies\",Northern Road (2019)\nhttp://127.0.0.1:9/movie/2.mkv\n";
  text += "#EXTINF:-1 group-title=\"Series | Drama\",Quiet Harbour S01E01\nhttp://127.0.0.1:9/series/1.mp4\n";
  m3u.write(text);
  m3u.close();

  // The guide's window start anchors the programme times, so the first channel's opening programme
  // can be placed to overlap the visible window's left edge.
  const QDateTime windowStart = guide::windowStartFor(now);
  QFile xml(dir + QStringLiteral("/guide.xml"));
  ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
  QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
  const QStringList titles = {QStringLiteral("Morning Briefing"), QStringLiteral("World Today"),
                              QStringLiteral("Match of the Day"), QStringLiteral("Cartoon Hour"),
                              QStringLiteral("Feature Film"),     QStringLiteral("Top 40"),
                              QStringLiteral("نشرة الأخبار"),     QStringLiteral("Nature Stories")};
  for (int c = 0; c < names.size(); ++c) {
    out += "<channel id=\"ch" + QByteArray::number(c) + ".tv\"><display-name>" + names[c].toUtf8() +
           "</display-name></channel>\n";
  }
  for (int c = 0; c < names.size(); ++c) {
    // Channel 0 starts 30 minutes before the window and every other channel an hour before, so
    // only channel 0's first programme is the 60-minute one that straddles the start.
    QDateTime t = c == 0 ? windowStart.addSecs(-30 * 60) : windowStart.addSecs(-3600);
    int k = 0;
    // Programmes are appended until one starts at or after a day past now; the last may run beyond
    // that point.
    while (t < now.addSecs(24 * 3600)) {
      // Lengths come from a fixed formula, so each run writes the same guide: 30, 60, 90 or 120
      // minutes. For example c=1, k=0 gives (7 % 4) = 3, so 120 minutes; c=0, k=1 gives 13 % 4 =
      // 1, so 60 minutes.
      const int minutes = c == 0 && k == 0 ? 60 : 30 + ((c * 7 + k * 13) % 4) * 30;
      const QDateTime end = t.addSecs(minutes * 60);
      out += "<programme start=\"" + stamp(t).toUtf8() + "\" stop=\"" + stamp(end).toUtf8() +
             "\" channel=\"ch" + QByteArray::number(c) + ".tv\"><title>" +
             titles[(c + k) % titles.size()].toUtf8() + " " + QByteArray::number(k + 1) +
             "</title><desc>Reports, guests and analysis of the day.</desc></programme>\n";
      // Each programme starts exactly where the previous one stopped, leaving no gaps in a row.
      t = end;
      ++k;
    }
  }
  out += "</tv>\n";
  xml.write(out);
}

class BrowseWalkthroughTest : public ::testing::Test {
 protected:
  // Runs once before the suite's tests; the graphics API must be chosen before the first
  // QQuickWindow exists, which is why this sits here and not in the test body.
  static void SetUpTestSuite() {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // The style the app's host program sets.
    QQuickStyle::setStyle(QStringLiteral("Material"));
  }

  // The container belongs to the process-wide app, so anything set through it outlasts this test
  // and is visible to later tests in the process.
  state::Container& container() { return *test::processApp().container; }

  // The update copies the current settings and changes only the language, leaving every other
  // setting as it was.
  void setLanguage(AppLanguage language) {
    container().notifier(settingsProvider).update([language](const AppSettings& s) {
      AppSettings next = s;
      next.appLanguage = language;
      return next;
    });
  }

  // Waits half a second, grabs the window and saves "<name>.png"; a null frame ends only this
  // helper, and a failed save is recorded without stopping the walk.
  void shoot(QQuickWindow& window, const QString& name) {
    QTest::qWait(500);  // fades and images settle
    const QImage frame = window.grabWindow();
    ASSERT_FALSE(frame.isNull());
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // mkpath does nothing if the directory is already there, so each shot can call it.
    QDir().mkpath(dir);
    EXPECT_TRUE(frame.save(dir + QStringLiteral("/") + name + QStringLiteral(".png")));
  }
};

TEST_F(BrowseWalkthroughTest, GuideHomeAndFavouritesAsANewUserSeesThem) {
  // The temporary directory and everything in it are removed when the test ends; the server serves
  // its files by name.
  QTemporaryDir sources;
  test::MediaHttpServer server(sources.path());
  // Laid out around the guide's clock, which stands still for the whole walk.
  const QDateTime now =
      QDateTime::fromMSecsSinceEpoch(container().read(guideClockProvider)().time_since_epoch().count());
  ASSERT_NO_FATAL_FAILURE(
      writeSources(sources.path(), server.url(QStringLiteral("guide.xml")).toString(), now));

  // The profile row is seeded with id "me" and then made active under the same id, so the
  // playback, favourites and groups below belong to the profile the pages display.
  test::processApp().data.seed([](SQLite::Database& db) { test::seedProfile(db, "me"); });
  Profile me;
  me.id = "me";
  me.name = "Me";
  container().set(activeProfileProvider, std::optional<Profile>(me));
  NewPlaylist playlist;
  playlist.name = "Local";
  playlist.sourceType = PlaylistSourceType::m3uFile;
  playlist.url = (sources.path() + QStringLiteral("/local.m3u")).toStdString();
  // runTask blocks until the import finishes; of its eleven entries, eight are expected to count
  // as live.
  const ImportSummary summary = test::runTask(container().notifier(playlistsProvider).addPlaylist(playlist));
  EXPECT_EQ(summary.live, 8);
  auto& db = test::processApp().data;
  // The guide arrives after the import returns, so the test polls the programme table until it
  // holds more than 100 rows before going on.
  KELV_WAIT_TRUE(db.count("SELECT COUNT(*) FROM epg_programs") > 100);

  // A film stopped at five minutes, and a channel hearted.
  const auto movies = test::runTask(container().read(vodRepositoryProvider)->getMovies(Page{0, 10}));
  ASSERT_FALSE(movies.empty());
  // Five minutes (300 s) into a 90-minute (5400 s) film, stamped now, so it qualifies for the home
  // page's continue-watching row.
  PlaybackEntry stopped{.profileId = "me",
                        .ref = {ContentType::movie, movies.front().id},
                        .watchedAt = guide::utcOf(QDateTime::currentDateTime()),
                        .positionSeconds = 300,
                        .durationSeconds = 5400};
  test::runTask(container().read(libraryRepositoryProvider)->savePlayback(stopped));
  const auto channels = test::runTask(container().future(liveChannelsProvider));
  ASSERT_GE(channels.size(), 8u);
  // Channels 0 and 5 are hearted; each toggle is expected to return true.
  EXPECT_TRUE(test::runTask(
      container().read(favoritesControllerProvider)->toggle({ContentType::channel, channels[0].id})));
  EXPECT_TRUE(test::runTask(
      container().read(favoritesControllerProvider)->toggle({ContentType::channel, channels[5].id})));
  // "Evening" holds channel 1 while "Weekend" stays empty; the favourites page is later expected
  // to show the empty-group hint for it.
  const CustomGroup group =
      test::runTask(container().read(libraryRepositoryProvider)->createGroup("me", "Evening"));
  test::runTask(container()
                    .read(libraryRepositoryProvider)
                    ->addToGroup(group.id, {ContentType::channel, channels[1].id}));
  test::runTask(container().read(libraryRepositoryProvider)->createGroup("me", "Weekend"));

  QQmlEngine engine;
  addAppModuleImportPath(engine);
  // Attaching the container to the engine lets the QML pages read the same state the test has just
  // written.
  state::setQmlContainer(engine, container());
  QQuickWindow window;
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml")));
  // The root item is owned here and reset at the end, before the window and engine it depends on
  // are destroyed.
  std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
  ASSERT_NE(root, nullptr) << component.errorString().toStdString();
  root->setParentItem(window.contentItem());
  auto& router = *container().read(routerProvider);

  // Two languages by two sizes give four passes, each producing files such as
  // "guide_en_1280x800.png", with the sheet shot only on the 1280-wide passes.
  for (const auto& [language, tag] :
       {std::pair{AppLanguage::english, "en"}, std::pair{AppLanguage::arabic, "ar"}}) {
    setLanguage(language);
    for (const QSize size : {QSize(1280, 800), QSize(900, 600)}) {
      window.resize(size);
      root->setSize(size);
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      const QString suffix =
          QStringLiteral("_%1_%2x%3").arg(QLatin1String(tag)).arg(size.width()).arg(size.height());

      router.go(QStringLiteral("/guide"));
      // Cells are named "guideCell-<channel id>-<programme index>"; waiting for index 1 means
      // channel 0's row has laid out past its first programme.
      const QString first = QStringLiteral("guideCell-") + QString::fromStdString(channels[0].id) + "-";
      KELV_WAIT_TRUE(test::findItem(window.contentItem(), first + "1"));
      // At this width the 60-minute programme is 240 px wide, so 4 px per minute; it started 30
      // minutes before the window, putting its x at 30 × 4 = 120 px left of the row's origin.
      if (size.width() == 1280) {
        // The programme that started half an hour before the window shows its last 120 px.
        auto* straddling = test::findItem(window.contentItem(), first + "0");
        ASSERT_NE(straddling, nullptr);
        EXPECT_EQ(straddling->x(), -120);
        EXPECT_EQ(straddling->width(), 240);
      }
      shoot(window, QStringLiteral("guide") + suffix);
      if (size.width() == 1280) {
        // A click in the third row's programmes opens the sheet.
        auto* row = test::findItem(window.contentItem(),
                                   QStringLiteral("guideRow-") + QString::fromStdString(channels[2].id));
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(&window, Qt::LeftButton, {},
                          row->mapToScene(QPointF(500, row->height() / 2)).toPoint());
        auto* sheet = test::findItem(window.contentItem(), QStringLiteral("watchLiveButton"));
        // The button is looked up again on each poll because the sheet may only be created after
        // the click; the test waits until it is found and visible.
        KELV_WAIT_TRUE((sheet = test::findItem(window.contentItem(), QStringLiteral("watchLiveButton"))) &&
                       sheet->isVisible());
        shoot(window, QStringLiteral("guide_sheet") + suffix);
        // Escape dismisses the sheet; the pointer found above is kept to wait until it is no
        // longer visible.
        QTest::keyClick(&window, Qt::Key_Escape);
        KELV_WAIT_TRUE(!sheet->isVisible());
      }

      router.go(QStringLiteral("/home"));
      // The continue-watching row appears only because of the playback saved earlier.
      KELV_WAIT_TRUE(test::findItem(window.contentItem(), QStringLiteral("homeRow-continueWatching")));
      shoot(window, QStringLiteral("home") + suffix);

      router.go(QStringLiteral("/favorites"));
      KELV_WAIT_TRUE(test::findItem(window.contentItem(), QStringLiteral("favoriteRow-channels")));
      // The channels row comes from the hearted channels and the hint from the empty "Weekend"
      // group.
      KELV_WAIT_TRUE(test::findItem(window.contentItem(), QStringLiteral("emptyGroupHint")));
      shoot(window, QStringLiteral("favorites") + suffix);
    }
  }
  // The language is put back to English because the settings live in the shared container and
  // would otherwise carry into later tests.
  setLanguage(AppLanguage::english);
  root.reset();
}

}  // namespace
}  // namespace kelv
