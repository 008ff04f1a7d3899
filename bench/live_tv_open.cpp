// The longest UI-thread stall while the live TV page opens on the
// 300,000-entry catalogue (its categories, their counts, the first 1,000
// channels and their now/next), while another category is picked, and while
// the multi-screen channel picker lists its 2,000 channels.

#include "import_bench.h"
#include "synthetic_data.h"

#include "app/providers.h"
#include "app/qml_module.h"
#include "core/state/qml_container.h"
#include "domain/repositories/repository_providers.h"
#include "features/categories/application/category_providers.h"
#include "features/categories/application/live_categories.h"
#include "features/live_tv/application/live_tv_providers.h"
#include "features/live_tv/presentation/live_tv_view_model.h"
#include "features/multiscreen/presentation/channel_picker_model.h"
#include "features/profiles/application/active_profile.h"
#include "routing/router_provider.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <vector>

using namespace kelv;
using namespace kelv::bench;

namespace {

// Spins the loop until `ready` holds and a frame has been swapped after it;
// returns the elapsed time in ms.
double spinUntil(QQuickWindow& window, const std::function<bool()>& ready) {
  QElapsedTimer clock;
  clock.start();
  bool swapped = false;
  bool wasReady = false;
  auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] {
    if (wasReady) swapped = true;
  });
  while (!swapped && clock.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    if (!wasReady && ready()) {
      wasReady = true;
      window.update();
    }
  }
  QObject::disconnect(connection);
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

template <class P>
bool settled(state::Container& container, const P& provider) {
  const auto& value = container.read(provider);
  return !value.isLoading() && value.hasValue();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  BenchImport bench = importSyntheticCatalogue(dir);
  runOnEventLoop(bench.db->write([](SQLite::Database& db) {
    // The synthetic logos live on hosts that do not exist: no request leaves the machine.
    db.exec("UPDATE channels SET logo_url = NULL");
    db.exec("INSERT INTO profiles (id, name, created_at) VALUES ('me', 'Me', 0)");
    return true;
  }));

  state::Container container(
      {appDatabaseProvider.overrideWithValue(bench.db),
       routerProvider.overrideWithValue(std::make_shared<AppRouter>(
           QStringLiteral("/live"), [](const QString&) { return std::optional<QString>(); }))});
  Profile me;
  me.id = "me";
  me.name = "Me";
  container.set(activeProfileProvider, std::optional<Profile>(me));

  QQmlEngine engine;
  addAppModuleImportPath(engine);
  state::setQmlContainer(engine, container);
  QQuickWindow window;
  // As the app's view does: asynchronous loaders and a view's cached rows
  // are made a little on each frame.
  engine.setIncubationController(window.incubationController());
  window.resize(1280, 800);
  window.show();
  std::unique_ptr<QObject> page;
  const auto open = [&](const QString& url) {
    QQmlComponent component(&engine, QUrl(url));
    page.reset(component.create());
    auto* item = qobject_cast<QQuickItem*>(page.get());
    if (!item) {
      std::printf("cannot load %s: %s\n", qPrintable(url), qPrintable(component.errorString()));
      std::exit(1);
    }
    item->setParentItem(window.contentItem());
    item->setSize(window.size());
    return item;
  };
  // The shell has loaded the controls before any page opens: so does the
  // benchmark, with the favourites page.
  open(QStringLiteral("qrc:/qt/qml/Kelv/features/favorites/presentation/FavoritesScreen.qml"));
  spinUntil(window, [] { return true; });

  const auto liveReady = [&] {
    return settled(container, liveCategoriesProvider) && settled(container, liveChannelsProvider) &&
           settled(container, liveNowNextProvider) &&
           settled(container, categoryBrowseProvider(CategoryKind::live));
  };
  // The first open also loads the page's QML types; the later ones are the
  // page as a user reopens it.
  std::vector<qint64> warm;
  std::vector<double> busy;
  for (int round = 1; round <= 11; ++round) {
    page.reset();
    spinUntil(window, [] { return true; });
    UiStallProbe probe;
    QElapsedTimer clock;
    clock.start();
    const double cpuAtOpen = threadCpuMs();
    open(QStringLiteral("qrc:/qt/qml/Kelv/features/live_tv/presentation/LiveTvScreen.qml"));
    const double createMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    spinUntil(window, liveReady);
    const qint64 stall = probe.longestStallMs();
    if (round > 1) warm.push_back(stall);
    if (round > 1) busy.push_back(threadCpuMs() - cpuAtOpen);
    if (round > 2) continue;
    const auto& browse = container.read(categoryBrowseProvider(CategoryKind::live)).value();
    std::printf(
        "%s open: %.0f ms to a frame with %zu channels of %lld (page created in %.1f ms); "
        "longest UI stall %lld ms\n",
        round == 1 ? "first" : "second", static_cast<double>(clock.nsecsElapsed()) / 1e6,
        container.read(liveChannelsProvider).value().size(), static_cast<long long>(browse.totalCount),
        createMs, static_cast<long long>(stall));
  }
  std::sort(warm.begin(), warm.end());
  std::sort(busy.begin(), busy.end());
  std::printf("live TV page reopened: UI thread busy %.1f ms (median) from the open to its frame\n",
              busy[busy.size() / 2]);
  std::printf("live TV page reopened %zu times: longest UI stall median %lld ms, max %lld ms (goal ≤ 16)\n",
              warm.size(), static_cast<long long>(warm[warm.size() / 2]),
              static_cast<long long>(warm.back()));

  auto* live = qobject_cast<QQuickItem*>(page.get())->property("viewModel").value<LiveTvViewModel*>();
  const auto& categories = container.read(liveCategoriesProvider).value();
  for (std::size_t i = 1; i <= 3 && i < categories.size(); ++i) {
    UiStallProbe probe;
    QElapsedTimer clock;
    clock.start();
    live->selectCategory(QString::fromStdString(categories[i * categories.size() / 4].id));
    spinUntil(window, [&] {
      return settled(container, liveChannelsProvider) && settled(container, liveNowNextProvider);
    });
    std::printf("category %zu picked: %.0f ms to a frame with %zu channels; longest UI stall %lld ms\n", i,
                static_cast<double>(clock.nsecsElapsed()) / 1e6,
                container.read(liveChannelsProvider).value().size(),
                static_cast<long long>(probe.longestStallMs()));
  }

  ChannelPickerModel picker(container, nullptr);
  for (int round = 1; round <= 2; ++round) {
    UiStallProbe probe;
    QElapsedTimer clock;
    clock.start();
    picker.open(std::nullopt);
    runOnEventLoop([](ChannelPickerModel& p) -> QCoro::Task<bool> {
      co_await p.loaded();
      co_return true;
    }(picker));
    // A load that finished inside open() never let the probe run: one more turn does.
    spinUntil(window, [] { return true; });
    std::printf("round %d: channel picker lists %d channels in %.0f ms; longest UI stall %lld ms\n", round,
                picker.rowCount(), static_cast<double>(clock.nsecsElapsed()) / 1e6,
                static_cast<long long>(probe.longestStallMs()));
  }
  page.reset();
  return 0;
}
