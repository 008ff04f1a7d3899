#pragma once

#include "app/providers.h"
#include "app/providers_stores.h"
#include "app/qml_module.h"
#include "core/state/qml_container.h"
#include "features/ads/application/ad_providers.h"
#include "features/player/application/player_providers.h"
#include "routing/router_provider.h"
#include "support/catalogue_seed.h"
#include "support/fake_media_player.h"
#include "support/fake_panel_server.h"
#include "support/memory_secret_store.h"
#include "support/quick_find.h"
#include "support/screen_window.h"
#include "support/temp_database.h"
#include "support/wait.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

namespace kelv::test {

// A container over a real database and an in-memory secret store, whose
// playback goes to a scripted engine and whose router has no gate.
struct LibraryApp {
  LibraryApp()
      : container(std::vector<state::Override>{
            appDatabaseProvider.overrideWithValue(data.db),
            secretStoreProvider.overrideWithValue(std::shared_ptr<SecretStore>(secrets)),
            // Ad back-offs run on a clock the tests move.
            adClockProvider.overrideWithValue(UtcClock([this] { return adNow; })),
            routerProvider.overrideWithValue(std::make_shared<AppRouter>(
                QStringLiteral("/movies"), [](const QString&) { return std::optional<QString>(); })),
            mediaPlayerFactoryProvider.overrideWithValue(
                MediaPlayerFactory([](const AppSettings&) -> std::unique_ptr<MediaPlayerService> {
                  return std::make_unique<FakeMediaPlayer>();
                }))}) {}

  [[nodiscard]] AppRouter& router() { return *container.read(routerProvider); }

  TempDatabase data;
  std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
  UtcTime adNow = utcNow();
  state::Container container;
};

// The panel's answer to `action` without its artwork addresses, which lead nowhere here.
inline QByteArray withoutArtwork(const QByteArray& json) {
  return QString::fromUtf8(json)
      .replace(QRegularExpression(QStringLiteral(R"(http://img\.test/[^"]*)")), QString())
      .toUtf8();
}

// A panel playlist `playlist` at `panel` with one series `series` and no
// stored episodes or password; the panel answers for it.
inline void seedPanelSeries(LibraryApp& app, FakePanelServer& panel, const std::string& playlist,
                            const std::string& series) {
  const std::string url = panel.baseUrl().toStdString();
  app.data.seed([&](SQLite::Database& db) {
    SQLite::Statement gone(db, "DELETE FROM playlists WHERE id = ?");
    gone.bind(1, playlist);
    gone.exec();
    SQLite::Statement s(db,
                        "INSERT INTO playlists (id, name, source_type, url, username) "
                        "VALUES (?, 'Panel', 'xtream', ?, 'user')");
    s.bind(1, playlist);
    s.bind(2, url);
    s.exec();
    seedSeries(db, {.id = series, .playlistId = playlist, .title = "Show One"});
  });
  app.secrets->secrets.clear();
  for (const char* action : {"get_series", "get_series_info"})
    panel.answerJson(action, withoutArtwork(FakePanelServer::defaultJson(action, "1")));
}

// The process's app, made on first use and removed after the last test.
inline LibraryApp& libraryApp() {
  static LibraryApp* app = [] {
    auto* made = new LibraryApp;
    struct Remove : ::testing::Environment {
      explicit Remove(LibraryApp* a) : app(a) {}
      void TearDown() override { delete app; }
      LibraryApp* app;
    };
    ::testing::AddGlobalTestEnvironment(new Remove(made));
    return made;
  }();
  return *app;
}

// A page of the app module in its own window, its view models reading `app`.
class PageWindow {
 public:
  PageWindow(LibraryApp& app, const QString& page, const QVariantMap& props, QSize size = {1280, 800},
             const std::function<void(QQmlEngine&)>& prepare = {})
      : PageWindow(app.container, page, props, size, prepare) {}
  PageWindow(state::Container& container, const QString& page, const QVariantMap& props,
             QSize size = {1280, 800}, const std::function<void(QQmlEngine&)>& prepare = {}) {
    prepareEngine(engine, container);
    if (prepare) prepare(engine);
    const QString url = page.startsWith(QStringLiteral("qrc:"))
                            ? page
                            : QStringLiteral("qrc:/qt/qml/Kelv/features/library/presentation/") + page +
                                  QStringLiteral(".qml");
    QQmlComponent component(&engine, QUrl(url));
    object.reset(component.createWithInitialProperties(props));
    EXPECT_NE(object, nullptr) << component.errorString().toStdString();
    item = qobject_cast<QQuickItem*>(object.get());
    if (!item) return;
    window.resize(size);
    item->setParentItem(window.contentItem());
    item->setSize(size);
    window.show();
  }

  [[nodiscard]] QQuickItem* find(const QString& name) const { return findItem(window.contentItem(), name); }

  // A left click at the centre of the item, as the user makes it.
  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    // Layouts settle over a few frames: click where the item stays.
    auto centre = [target] { return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)); };
    QPointF last(-1, -1);
    ASSERT_TRUE(QTest::qWaitFor([&] {
      const QPointF now = centre();
      const bool settled = now == last;
      last = now;
      return settled;
    })) << "the item never came to rest";
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre().toPoint());
  }

  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QObject> object;
  QQuickItem* item = nullptr;
};

}  // namespace kelv::test
