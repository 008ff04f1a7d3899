#pragma once

#include "app/app_context.h"
#include "app/providers.h"
#include "app/qml_module.h"
#include "core/state/qml_container.h"
#include "features/player/application/player_providers.h"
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

namespace kelv::test {

// One container for the whole process (the QML singleton AppContext binds to
// the first one it sees), with a router that has no gate, so tests go
// straight to the page they check.
struct ShellApp {
  ShellApp() {
    container = std::make_unique<state::Container>(std::vector<state::Override>{
        appDatabaseProvider.overrideWithValue(data.db),
        routerProvider.overrideWithValue(std::make_shared<AppRouter>(
            QStringLiteral("/home"), [](const QString&) { return std::optional<QString>(); })),
        // Playback started from a page goes to a scripted engine.
        mediaPlayerFactoryProvider.overrideWithValue(
            MediaPlayerFactory([](const AppSettings&) -> std::unique_ptr<MediaPlayerService> {
              return std::make_unique<FakeMediaPlayer>();
            }))});
    AppContext::install(container.get());
    seedCatalogue();
  }

  // Two live categories of a few channels, one profile.
  void seedCatalogue();

  // English texts, the profile "me" active and `category` selected on live TV.
  void signIn(std::optional<std::string> category);

  [[nodiscard]] AppRouter& router() { return *container->read(routerProvider); }

  TempDatabase data;
  std::unique_ptr<state::Container> container;
};

[[nodiscard]] ShellApp& shellApp();

// The screens of these tests in a real window.
using QmlWindow = ScreenWindow;

}  // namespace kelv::test
