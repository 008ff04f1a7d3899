// First frames of the guide and home pages, and the frame times of a full
// horizontal scroll of the guide, in software rendering, over a database
// holding the 300,000-entry catalogue and a 672,000-programme guide around
// the current time (2,000 guide channels × 7 days of 30-minute programmes).

#include "import_bench.h"
#include "synthetic_data.h"

#include "app/providers.h"
#include "app/qml_module.h"
#include "core/state/qml_container.h"
#include "domain/repositories/repository_providers.h"
#include "features/guide/presentation/guide_view_model.h"
#include "features/profiles/application/active_profile.h"
#include "routing/router_provider.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

using namespace kelv;
using namespace kelv::bench;

namespace {

// Guide channel ids: the first 60 listed channels' own, then others.
void writeGuide(SQLite::Database& db, const std::vector<std::string>& shownIds) {
  // Wall-clock milliseconds since the epoch, so the guide lies around the moment the benchmark
  // runs.
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const std::int64_t halfHour = 30 * 60 * 1000;
  // `now / halfHour` rounds down to a half-hour boundary. Taking away 168 half-hours gives the
  // first slot, and 336 slots then reach 3.5 days past now.
  const std::int64_t first = (now / halfHour - 7 * 24) * halfHour;  // 3.5 days back
  SQLite::Statement insert(
      db,
      "INSERT INTO epg_programs (tvg_id, playlist_id, title, norm_title, start_utc, end_utc, "
      "description) VALUES (?, 'p1', ?, ?, ?, ?, ?)");
  // Only the first `shownIds.size()` channels (at most 60) reuse the ids of channels the list
  // shows, so the guide's first rows have programmes. The rest get made-up ids. 2000 × 336 slots
  // gives 672,000 rows.
  for (std::size_t c = 0; c < 2000; ++c) {
    const std::string id = c < shownIds.size() ? shownIds[c] : "ch" + std::to_string(c) + ".example";
    for (std::int64_t slot = 0; slot < 7 * 48; ++slot) {
      // The word from `kWords` shifts with channel and slot, and the number cycles through 97
      // values, so neighbouring cells have different titles.
      const std::string title =
          std::string(kWords[(c + slot) % std::size(kWords)]) + " Evening Show " + std::to_string(slot % 97);
      insert.bind(1, id);
      insert.bind(2, title);
      insert.bind(3, title);
      insert.bind(4, static_cast<std::int64_t>(first + slot * halfHour));
      insert.bind(5, static_cast<std::int64_t>(first + (slot + 1) * halfHour));
      insert.bind(6, "A programme about the news of the day, with reports, guests and analysis.");
      insert.exec();
      // A prepared statement must be reset after it has run before it can be bound and run again
      // for the next row.
      insert.reset();
    }
  }
}

// Creates the page and spins the loop until a frame is swapped after
// `ready` holds; the time from the push to that frame.
double firstFrameMs(QQmlEngine& engine, QQuickWindow& window, const QString& url,
                    std::unique_ptr<QObject>& page, const std::function<bool(QQuickItem*)>& ready) {
  QElapsedTimer clock;
  clock.start();
  // Thread CPU time is taken beside wall time, so the printout tells UI-thread work apart from
  // waiting.
  const double cpuAtPush = threadCpuMs();
  QQmlComponent component(&engine, QUrl(url));
  // Replacing `page` destroys any page the caller did not reset. `create()` gives null when the
  // QML fails to load, and the cast below then gives null too.
  page.reset(component.create());
  auto* item = qobject_cast<QQuickItem*>(page.get());
  if (!item) {
    std::printf("cannot load %s: %s\n", qPrintable(url), qPrintable(component.errorString()));
    // -1 marks a page that did not load; callers print it as the time.
    return -1;
  }
  // Only an item parented into the window's content item is rendered; it takes the window's size
  // so the layout matches the screen.
  item->setParentItem(window.contentItem());
  item->setSize(window.size());
  bool swappedReady = false;
  bool wasReady = false;
  // A swap only counts once `ready` has held, so frames drawn while the page was still loading are
  // not taken as the first frame.
  auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] {
    if (wasReady) swappedReady = true;
  });
  // Each pass processes events for up to 1 ms. If `ready` never holds, the wait ends after 20 s
  // and returns about 20000 ms.
  while (!swappedReady && clock.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    // `ready` is checked until it first holds. Then `update()` asks for a frame, so a swap comes
    // even if the page schedules none itself.
    if (!wasReady && ready(item)) {
      wasReady = true;
      window.update();
    }
  }
  // The lambda captures locals by reference, so it must not fire after this function returns.
  QObject::disconnect(connection);
  std::printf("  (UI thread busy %.1f ms)\n", threadCpuMs() - cpuAtPush);
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// A depth-first search for an item named exactly `name` that reports itself visible.
bool anyVisible(QQuickItem* root, const QString& name) {
  if (root->objectName() == name && root->isVisible()) return true;
  const auto children = root->childItems();
  return std::any_of(children.begin(), children.end(), [&](QQuickItem* c) { return anyVisible(c, name); });
}

// Matches a name prefix and ignores visibility, so it only shows that such an item exists.
bool hasNamed(QQuickItem* root, const QString& prefix) {
  if (root->objectName().startsWith(prefix)) return true;
  const auto children = root->childItems();
  return std::any_of(children.begin(), children.end(), [&](QQuickItem* c) { return hasNamed(c, prefix); });
}

}  // namespace

int main(int argc, char** argv) {
  // Offscreen is chosen only when neither a platform nor a display is set, so on a desktop the
  // window can be seen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // The software renderer is chosen before the application and any window exist.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  BenchImport bench = importSyntheticCatalogue(dir);

  // The container gets the benchmark's database and a router that starts at "/guide" with a
  // callback that returns no value for any path.
  state::Container container(
      {appDatabaseProvider.overrideWithValue(bench.db),
       routerProvider.overrideWithValue(std::make_shared<AppRouter>(
           QStringLiteral("/guide"), [](const QString&) { return std::optional<QString>(); }))});
  // The first page of 60 channels, in the repository's order. Each channel's tvg id is used, or
  // else its own id, so the guide data matches these rows.
  const auto shown =
      runOnEventLoop(container.read(channelRepositoryProvider)->getChannels(Page{0, 60}, std::nullopt));
  std::vector<std::string> shownIds;
  for (const Channel& c : shown) shownIds.push_back(c.tvgId.value_or(c.id));
  const Stopwatch guideWrite;
  // The guide rows, the artwork updates and the profile are all written in one callback, which is
  // awaited on the event loop.
  runOnEventLoop(bench.db->write([&shownIds](SQLite::Database& db) {
    writeGuide(db, shownIds);
    // The synthetic artwork lives on hosts that do not exist: no request leaves the machine.
    db.exec("UPDATE channels SET logo_url = NULL");
    db.exec("UPDATE vod_items SET poster_url = NULL, backdrop_url = NULL");
    db.exec("UPDATE series SET poster_url = NULL, backdrop_url = NULL");
    // The row's id "me" is the same as that of the profile made active below.
    SQLite::Statement profile(db, "INSERT INTO profiles (id, name, created_at) VALUES ('me', 'Me', 0)");
    profile.exec();
    return true;
  }));
  std::printf(
      "guide: %lld programmes written in %.1f s\n",
      static_cast<long long>(bench.db->db().execAndGet("SELECT COUNT(*) FROM epg_programs").getInt64()),
      guideWrite.seconds());
  Profile me;
  me.id = "me";
  me.name = "Me";
  container.set(activeProfileProvider, std::optional<Profile>(me));

  QQmlEngine engine;
  addAppModuleImportPath(engine);
  // The container is given to the QML engine, so pages read the same providers set up above.
  state::setQmlContainer(engine, container);
  QQuickWindow window;
  // As the app's view does: asynchronous loaders and a view's cached rows
  // are made a little on each frame.
  engine.setIncubationController(window.incubationController());
  window.resize(1280, 800);
  window.show();
  std::unique_ptr<QObject> page;

  // In the app the shell has loaded the controls before any page opens: so
  // does the benchmark, with the favourites page.
  const double warmMs = firstFrameMs(
      engine, window, QStringLiteral("qrc:/qt/qml/Kelv/features/favorites/presentation/FavoritesScreen.qml"),
      page, [](QQuickItem*) { return true; });
  std::printf("warm-up (favourites page, first controls loaded): %.1f ms\n", warmMs);

  // Two rounds, each from a new page. The first also loads the guide's QML for the first time; the
  // second shows the cost without that.
  for (int round = 1; round <= 2; ++round) {
    // The previous page is destroyed before the next is made, so two pages never share the window.
    page.reset();
    const double guideMs = firstFrameMs(
        engine, window, QStringLiteral("qrc:/qt/qml/Kelv/features/guide/presentation/GuideScreen.qml"), page,
        [](QQuickItem* root) {
          // The guide counts as ready once some cell named "guideCell-…" exists and no
          // "guideNoData" item is visible.
          return hasNamed(root, QStringLiteral("guideCell-")) &&
                 !anyVisible(root, QStringLiteral("guideNoData"));
        });
    std::printf("round %d: guide first frame with 60 channels' programmes: %.1f ms (goal ≤ 150)\n", round,
                guideMs);
  }

  // A full horizontal scroll, one step per frame.
  auto* guide = qobject_cast<QQuickItem*>(page.get())->property("viewModel").value<GuideViewModel*>();
  std::vector<double> frames;
  // Steps of 48 from 0. The `+ 1` lets an offset equal to `maxOffset` still run: with `maxOffset`
  // 960, the last step is 960. This reads the view model of the page left by the second guide
  // round.
  for (double offset = 0; offset <= guide->maxOffset() + 1; offset += 48) {
    // The frame timer starts after `setOffset` returns, so each time runs from the new offset to
    // the next swapped frame.
    guide->setOffset(offset);
    QElapsedTimer frame;
    frame.start();
    bool swapped = false;
    auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    window.update();
    while (!swapped && frame.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QObject::disconnect(connection);
    // When no frame is swapped, the wait ends after 1 s, and that frame counts as about 1000 ms.
    frames.push_back(static_cast<double>(frame.nsecsElapsed()) / 1e6);
  }
  // Sorted for the ranks. With 100 frames the median is frames[50] and p95 is frames[95].
  std::sort(frames.begin(), frames.end());
  std::printf(
      "guide horizontal scroll: %zu frames, median %.1f ms, p95 %.1f ms, max %.1f ms (goal: none over 32)\n",
      frames.size(), frames[frames.size() / 2], frames[frames.size() * 95 / 100], frames.back());

  for (int round = 1; round <= 2; ++round) {
    page.reset();
    // Before each round the active profile is invalidated and then set again to the same profile,
    // so the home page still has one.
    container.invalidate(activeProfileProvider);
    container.set(activeProfileProvider, std::optional<Profile>(me));
    const double homeMs = firstFrameMs(
        engine, window, QStringLiteral("qrc:/qt/qml/Kelv/features/home/presentation/HomeScreen.qml"), page,
        [](QQuickItem* root) { return anyVisible(root, QStringLiteral("homeRow-liveNow")); });
    std::printf("round %d: home first frame with its rows: %.1f ms (goal ≤ 150)\n", round, homeMs);
  }
  // The last page is destroyed while the engine, container and window it uses still exist.
  page.reset();
  return 0;
}
