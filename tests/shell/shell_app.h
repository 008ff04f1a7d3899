#pragma once

#include "app/providers.h"
#include "app/qml_module.h"
#include "core/state/qml_container.h"
#include "features/ads/application/ad_providers.h"
#include "features/player/application/player_providers.h"
#include "routing/app_router.h"
#include "routing/router_provider.h"
#include "support/fake_media_player.h"
#include "support/screen_window.h"
#include "support/temp_database.h"
#include "support/wait.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace kelv::test {

// One container for the whole process, with a router that has no gate, so
// tests go straight to the page they check.
struct ShellApp {
  ShellApp() {
    container = std::make_unique<state::Container>(std::vector<state::Override>{
        appDatabaseProvider.overrideWithValue(data.db),
        // Ad back-offs run on a clock the tests move.
        adClockProvider.overrideWithValue(UtcClock([this] { return adNow; })),
        routerProvider.overrideWithValue(std::make_shared<AppRouter>(
            QStringLiteral("/home"), [](const QString&) { return std::optional<QString>(); })),
        // Playback started from a page goes to a scripted engine.
        mediaPlayerFactoryProvider.overrideWithValue(
            MediaPlayerFactory([](const AppSettings&) -> std::unique_ptr<MediaPlayerService> {
              return std::make_unique<FakeMediaPlayer>();
            }))});
    seedCatalogue();
  }

  // Two live categories of a few channels, one profile.
  void seedCatalogue();

  // English texts, the profile "me" active and `category` selected on live TV.
  void signIn(std::optional<std::string> category);

  [[nodiscard]] AppRouter& router() { return *container->read(routerProvider); }

  // The whole app on "/home" in `language`, in a window of `size` made active
  // so that keys reach it; null when it never became active.
  [[nodiscard]] std::unique_ptr<ScreenWindow> show(std::string_view language, QSize size);

  TempDatabase data;
  UtcTime adNow = utcNow();
  std::unique_ptr<state::Container> container;
};

[[nodiscard]] ShellApp& shellApp();

// The screens of these tests in a real window, working in the shell's container.
class QmlWindow : public ScreenWindow {
 public:
  QmlWindow(const QString& url, const QVariantMap& properties, QSize size = {1280, 800})
      : ScreenWindow(*shellApp().container, url, properties, size) {}
  QmlWindow(const QByteArray& qml, QSize size) : ScreenWindow(*shellApp().container, qml, size) {}
};

}  // namespace kelv::test
