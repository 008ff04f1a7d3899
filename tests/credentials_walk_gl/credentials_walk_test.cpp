// A new user on a desktop without a keyring, in the whole app window: adds a
// panel, opens a series, refreshes the playlist, restarts, finds the series
// as it left it, and gives the password again where the app asks for it. Each step is saved to
// <test binary folder>/screens/credentials-*.png, in English and Arabic.
#include "app/providers.h"
#include "app/providers_stores.h"
#include "app/qml_module.h"
#include "core/state/qml_container.h"
#include "data/datasources/local/secret_store.h"
#include "features/ads/application/ad_providers.h"
#include "features/player/application/player_providers.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/profiles/application/active_profile.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/l10n.h"
#include "library/library_app.h"
#include "routing/router_provider.h"
#include "shared/window/window_style.h"
#include "support/catalogue_seed.h"
#include "support/coro_test.h"
#include "support/fake_media_player.h"
#include "support/fake_panel_server.h"
#include "support/fake_secure_storage.h"
#include "support/quick_find.h"
#include "support/screen_window.h"
#include "support/temp_database.h"
#include "support/wait.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace kelv {
namespace {

// One run of the app: a container over the kept database, with a keychain
// that fails as it does without a keyring daemon. A restart is a new run:
// what was kept in memory is gone, the database stays.
struct AppRun {
  explicit AppRun(test::TempDatabase& data)
      : container(std::vector<state::Override>{
            appDatabaseProvider.overrideWithValue(data.db),
            secretStoreProvider.overrideWithValue(std::make_shared<SecureSecretStore>(keychain)),
            routerProvider.overrideWithValue(std::make_shared<AppRouter>(
                QStringLiteral("/home"), [](const QString&) { return std::optional<QString>(); })),
            mediaPlayerFactoryProvider.overrideWithValue(
                MediaPlayerFactory([](const AppSettings&) -> std::unique_ptr<MediaPlayerService> {
                  return std::make_unique<test::FakeMediaPlayer>();
                }))}) {
    keychain->failing = true;
    Profile me;
    me.id = "me";
    me.name = "Me";
    container.set(activeProfileProvider, std::optional<Profile>(me));
    const bool arabic = L10n::instance().isRightToLeft();
    container.notifier(settingsProvider).update([arabic](const AppSettings& s) {
      AppSettings next = s;
      next.appLanguage = arabic ? AppLanguage::arabic : AppLanguage::english;
      return next;
    });
  }

  std::shared_ptr<test::FakeSecureStorage> keychain = std::make_shared<test::FakeSecureStorage>();
  state::Container container;
};

// The app's root view in a window, driven with the mouse and keys.
class AppWindow {
 public:
  AppWindow(state::Container& container, QSize size) : container_(container) {
    page_.emplace(container, QStringLiteral("qrc:/qt/qml/Kelv/app/QuorvantaApp.qml"), QVariantMap{}, size);
    // As the host does; popups open later, in the window's style.
    WindowStyle::prepare(page_->engine, page_->window);
  }
  // Pages the router let go are deleted later: they go while their container is still there.
  ~AppWindow() {
    page_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  [[nodiscard]] QQuickItem* find(const QString& name) const { return page_->find(name); }
  // Waits until the named item is shown, then returns it.
  QQuickItem* shown(const QString& name) {
    QQuickItem* item = nullptr;
    test::waitFor([&] { return (item = find(name)) != nullptr && item->isVisible(); });
    return item;
  }
  void go(const QString& location) { container_.read(routerProvider)->go(location); }
  void click(QQuickItem* target) {
    test::ScreenWindow::scrollTo(target);
    page_->click(target);
  }
  void key(Qt::Key k) { QTest::keyClick(&page_->window, k); }
  void type(const QString& text) {
    for (const QChar c : text) QTest::keyClick(&page_->window, c.toLatin1());
  }
  void shoot(const QString& name) {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screens");
    QDir().mkpath(folder);
    QTest::qWait(300);  // pictures and transitions settle
    page_->window.grabWindow().save(folder + QStringLiteral("/credentials-") + name + u'-' + language +
                                    QStringLiteral(".png"));
  }

  QString language = L10n::instance().localeName();

 private:
  std::optional<test::PageWindow> page_;
  state::Container& container_;
};

// The playlist tile's line under its name on the settings page.
QString tileSummary(QQuickItem* refreshButton) {
  for (QQuickItem* item = refreshButton; item; item = item->parentItem()) {
    const QVariant summary = item->property("summary");
    if (summary.isValid()) return summary.toString();
  }
  return {};
}

class CredentialsWalkTest : public ::testing::TestWithParam<std::pair<const char*, QSize>> {
 protected:
  static void SetUpTestSuite() { QQuickStyle::setStyle(QStringLiteral("Material")); }
  void SetUp() override {
    L10n::setCurrentLanguage(QString::fromLatin1(GetParam().first));
    data.seed([](SQLite::Database& db) { test::seedProfile(db, "me"); });
    for (const char* action : {"get_live_streams", "get_vod_streams", "get_series", "get_series_info"}) {
      panel.answerJson(action, withoutArtwork(test::FakePanelServer::defaultJson(action, "1")));
    }
  }
  // The panel's answers without artwork addresses, which lead nowhere here.
  static QByteArray withoutArtwork(const QByteArray& json) {
    return QString::fromUtf8(json)
        .replace(QRegularExpression(QStringLiteral(R"(http://img\.test/[^"]*)")), QString())
        .toUtf8();
  }
  void TearDown() override {
    L10n::setCurrentLanguage(QStringLiteral("en"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    test::drainEvents();
  }

  test::FakePanelServer panel;
  test::TempDatabase data;
};

TEST_P(CredentialsWalkTest, ANewUserWithoutAKeyringAddsAPanelRestartsAndGivesThePasswordAgain) {
  const QSize size = GetParam().second;
  const auto& t = L10n::current();
  std::string seriesCell;
  {
    AppRun run(data);
    AppWindow app(run.container, size);
    // Add the panel with the mouse and keys; the form says before submitting
    // that the keychain cannot keep the password.
    app.go(QStringLiteral("/playlists/add"));
    app.click(app.shown(QStringLiteral("sourceXtream")));
    KELV_WAIT_TRUE(app.find(QStringLiteral("credentialsNotice")) != nullptr &&
                   app.find(QStringLiteral("credentialsNotice"))->property("text").toString() ==
                       t.credentialsMemoryOnly());
    app.click(app.find(QStringLiteral("nameField"))->property("input").value<QQuickItem*>());
    app.type(QStringLiteral("Panel"));
    app.key(Qt::Key_Tab);
    app.type(panel.baseUrl());
    app.key(Qt::Key_Tab);
    app.type(QStringLiteral("user"));
    app.key(Qt::Key_Tab);
    app.type(QStringLiteral("pass"));
    app.shoot(QStringLiteral("1-panel-form"));
    app.click(app.find(QStringLiteral("connectButton")));
    ASSERT_NE(app.shown(QStringLiteral("passwordMemoryOnlyNotice")), nullptr);
    app.shoot(QStringLiteral("2-added"));

    // A series: its episodes come from the panel, with the password kept in memory.
    app.go(QStringLiteral("/series"));
    const std::string series =
        data.db->db().execAndGet("SELECT id FROM series ORDER BY id LIMIT 1").getString();
    seriesCell = "cell-" + series;
    app.click(app.shown(QString::fromStdString(seriesCell)));
    const std::string playlist = series.substr(0, series.find(':'));
    ASSERT_NE(app.shown(QString::fromStdString("episode-" + playlist + ":episode:1001")), nullptr);
    EXPECT_EQ(panel.hits("get_series_info"), 1);
    app.shoot(QStringLiteral("3-series"));

    // A refresh in Settings, and the guide after it, still have the password.
    const int guides = panel.hits(test::FakePanelServer::kXmltv);
    app.go(QStringLiteral("/settings"));
    app.click(app.shown(QStringLiteral("refreshButton")));
    KELV_WAIT_TRUE(panel.hits(test::FakePanelServer::kXmltv) > guides);
    KELV_WAIT_TRUE(tileSummary(app.find(QStringLiteral("refreshButton"))).contains(t.healthOnline()));
    EXPECT_FALSE(app.find(QStringLiteral("passwordPromptField")) &&
                 app.find(QStringLiteral("passwordPromptField"))->isVisible())
        << "the password kept in memory served the refresh";
    app.shoot(QStringLiteral("4-refreshed"));
  }
  test::drainEvents();

  // Restart: the tile says the password is needed; nothing is asked yet.
  AppRun restarted(data);
  AppWindow app(restarted.container, size);
  app.go(QStringLiteral("/settings"));
  QQuickItem* refresh = app.shown(QStringLiteral("refreshButton"));
  KELV_WAIT_TRUE(tileSummary(refresh).contains(t.passwordNeeded()));
  test::ScreenWindow::scrollTo(refresh);
  app.shoot(QStringLiteral("5-restarted"));

  const std::string series = seriesCell.substr(5);
  const std::string playlist = series.substr(0, series.find(':'));
  // The series opened before still lists its episodes: the refresh kept them.
  app.go(QStringLiteral("/series"));
  app.click(app.shown(QString::fromStdString(seriesCell)));
  ASSERT_NE(app.shown(QString::fromStdString("episode-" + playlist + ":episode:1001")), nullptr);
  EXPECT_FALSE(app.find(QStringLiteral("episodesPasswordNeeded"))->isVisible());

  // A series never opened offers the prompt instead of a connection error.
  panel.answerJson("get_series_info",
                   withoutArtwork(test::FakePanelServer::defaultJson("get_series_info", "2")));
  app.go(QStringLiteral("/series"));
  app.click(app.shown(QString::fromStdString("cell-" + playlist + ":series:2")));
  QQuickItem* asking = app.shown(QStringLiteral("episodesPasswordNeeded"));
  ASSERT_NE(asking, nullptr);
  EXPECT_FALSE(app.find(QStringLiteral("noEpisodes"))->isVisible());
  // The notice scrolls within the page, as a user scrolls down to it.
  test::ScreenWindow::scrollTo(asking);
  app.shoot(QStringLiteral("6-series-asks"));
  app.click(asking->findChild<QQuickItem*>(QStringLiteral("emptyAction")));
  QQuickItem* field = app.shown(QStringLiteral("passwordPromptField"));
  ASSERT_NE(field, nullptr);
  KELV_WAIT_TRUE(field->hasActiveFocus());
  app.type(QStringLiteral("pass"));
  app.shoot(QStringLiteral("7-prompt"));
  app.click(app.find(QStringLiteral("passwordPromptSave")));

  // The episodes come, and the tile is back online.
  QQuickItem* episode = nullptr;
  ASSERT_TRUE(test::waitFor([&] {
    return (episode = app.find(QString::fromStdString("episode-" + playlist + ":episode:3001"))) != nullptr &&
           episode->isVisible();
  }));
  EXPECT_TRUE(restarted.container.read(passwordNeededProvider).empty());
  app.shoot(QStringLiteral("8-series-back"));
  app.go(QStringLiteral("/settings"));
  KELV_WAIT_TRUE(tileSummary(app.shown(QStringLiteral("refreshButton"))).contains(t.healthOnline()));
}

INSTANTIATE_TEST_SUITE_P(Languages, CredentialsWalkTest,
                         ::testing::Values(std::pair<const char*, QSize>{"en", QSize(1280, 800)},
                                           std::pair<const char*, QSize>{"ar", QSize(900, 600)}));

}  // namespace
}  // namespace kelv
