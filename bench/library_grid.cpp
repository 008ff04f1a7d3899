// The movies grid on the 300,000-entry synthetic catalogue (one import, so
// every movie has the same added time): page queries at the start and 40,000
// items deep in every order, the first page after the route is pushed, and
// the longest frame while 2,000 posters scroll past (software rendering).
// As in the app, the posters come through the poster image provider, here
// from a loopback server, and the engine incubates on the window's frames.

#include "bench_support.h"
#include "file_http_server.h"
#include "import_bench.h"
#include "synthetic_data.h"

#include "app/providers.h"
#include "app/qml_module.h"
#include "core/state/qml_container.h"
#include "features/library/application/library_providers.h"
#include "routing/router_provider.h"
#include "shared/widgets/images/content_image_policy.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>

using namespace kelv;
using namespace kelv::bench;

namespace {

QQuickItem* findItem(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

void waitFor(const std::function<bool()>& done) {
  QElapsedTimer limit;
  limit.start();
  while (!done() && limit.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void pageQueries(VodRepository& repo) {
  for (VodSort sort : {VodSort::recent, VodSort::nameAsc, VodSort::year, VodSort::rating}) {
    // The item before position 40,000, as the pager holds it after 666 pages.
    const auto before = runOnEventLoop(repo.getMovies(Page{39'999, 1}, std::nullopt, sort));
    QElapsedTimer t;
    t.start();
    const auto first = runOnEventLoop(repo.getMoviesPage(VodPageQuery{std::nullopt, sort, {}}));
    const double firstMs = t.nsecsElapsed() / 1e6;
    double deepMs = 1e9;
    std::size_t deepCount = 0;
    for (int round = 0; round < 3; ++round) {
      t.restart();
      const auto deep =
          runOnEventLoop(repo.getMoviesPage(VodPageQuery{std::nullopt, sort, {}, before.front().id}));
      deepMs = std::min(deepMs, t.nsecsElapsed() / 1e6);
      deepCount = deep.size();
    }
    t.restart();
    runOnEventLoop(repo.getMovies(Page{40'000, 60}, std::nullopt, sort));
    const double offsetMs = t.nsecsElapsed() / 1e6;
    std::printf(
        "%-8s first page %6.2f ms (%zu)  after item 40,000 %6.2f ms (%zu)  [OFFSET 40,000: %7.2f ms]\n",
        std::string(enumName(sort)).c_str(), firstMs, first.size(), deepMs, deepCount, offsetMs);
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("catalogue.m3u")).toStdString();
  writeM3u(path, 300'000);
  BenchImport bench(dir, PlaylistSourceType::m3uFile, path);
  const ImportSummary summary = runOnEventLoop(bench.service->import(bench.playlist));
  std::printf("catalogue: %lld live, %lld movies, %lld series episodes\n",
              static_cast<long long>(summary.live), static_cast<long long>(summary.vod),
              static_cast<long long>(summary.series));

  // One 300 × 450 poster answers every address, so no request leaves the machine.
  const QString posterFile = dir.filePath(QStringLiteral("poster.jpg"));
  QImage poster(300, 450, QImage::Format_RGB32);
  poster.fill(QColor(0x2F, 0x7F, 0xE6));
  poster.save(posterFile, "JPEG");
  FileHttpServer posters([posterFile](const QString&, const QUrlQuery&) { return posterFile; });
  runOnEventLoop(bench.db->write([base = posters.baseUrl().toStdString()](SQLite::Database& db) {
    SQLite::Statement update(db, "UPDATE vod_items SET poster_url = ? || '/posters/' || id || '.jpg'");
    update.bind(1, base);
    update.exec();
    return true;
  }));

  state::Container container(
      {appDatabaseProvider.overrideWithValue(bench.db),
       routerProvider.overrideWithValue(std::make_shared<AppRouter>(
           QStringLiteral("/home"), [](const QString&) { return std::optional<QString>(); }))});
  pageQueries(*container.read(vodRepositoryProvider));

  QQmlEngine engine;
  addAppModuleImportPath(engine);
  state::setQmlContainer(engine, container);
  installImageCache(engine, dir.filePath(QStringLiteral("image_cache")));
  QQuickWindow window;
  // The app's view does the same: asynchronous loaders and a view's cached
  // rows are made a little on each frame.
  engine.setIncubationController(window.incubationController());
  window.resize(1280, 800);
  window.show();
  waitFor([&] { return window.isExposed(); });

  QElapsedTimer pushed;
  pushed.start();
  const double cpuAtPush = threadCpuMs();
  QQmlComponent component(
      &engine, QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/library/presentation/MoviesScreen.qml")));
  std::unique_ptr<QObject> object(component.create());
  auto* page = qobject_cast<QQuickItem*>(object.get());
  if (!page) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    return 1;
  }
  page->setParentItem(window.contentItem());
  page->setSize(window.size());
  const double createdMs = pushed.nsecsElapsed() / 1e6;
  QQuickItem* grid = nullptr;
  bool swapped = false;
  double longest = 0;
  int frames = 0;
  QElapsedTimer frame;
  QObject::connect(&window, &QQuickWindow::frameSwapped, [&] {
    swapped = true;
    if (frame.isValid()) longest = std::max(longest, frame.nsecsElapsed() / 1e6);
    frame.restart();
    ++frames;
  });
  waitFor([&] {
    grid = findItem(page, QStringLiteral("posterGrid"));
    return grid && grid->isVisible() && grid->property("count").toInt() > 0;
  });
  swapped = false;
  waitFor([&] { return swapped; });
  std::printf(
      "first page on screen %.1f ms after the route push (page created in %.1f ms); UI thread busy %.1f ms\n",
      pushed.nsecsElapsed() / 1e6, createdMs, threadCpuMs() - cpuAtPush);

  // 2,000 posters at 7 a row are about 290 rows: scroll them at 40 px a frame.
  const double target = grid->property("cellHeight").toDouble() * 2000.0 / 7.0;
  longest = 0;
  frames = 0;
  frame.invalidate();
  for (double y = 40; y < target; y += 40) {
    grid->setProperty("contentY", y);
    swapped = false;
    waitFor([&] { return swapped; });
  }
  std::printf("scrolled 2,000 posters in %d frames: longest frame %.1f ms, %d cells loaded\n", frames,
              longest, grid->property("count").toInt());
  return 0;
}
