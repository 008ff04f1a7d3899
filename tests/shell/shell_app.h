#pragma once

#include "app/app_context.h"
#include "app/providers.h"
#include "app/qml_module.h"
#include "features/ads/application/ad_providers.h"
#include "features/player/application/player_providers.h"
#include "routing/router_provider.h"
#include "support/fake_media_player.h"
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
        // Ad back-offs run on a clock the tests move.
        adClockProvider.overrideWithValue(UtcClock([this] { return adNow; })),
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

  [[nodiscard]] AppRouter& router() { return *container->read(routerProvider); }

  TempDatabase data;
  UtcTime adNow = utcNow();
  std::unique_ptr<state::Container> container;
};

[[nodiscard]] ShellApp& shellApp();

// A QML component of the app module in its own window, sized as asked.
class QmlWindow {
 public:
  QmlWindow(const QString& url, const QVariantMap& props, QSize size = {1280, 800}) {
    addAppModuleImportPath(engine);
    QQmlComponent component(&engine, QUrl(url));
    show(component, props, size);
  }
  // A window over inline QML text.
  QmlWindow(const QByteArray& qml, QSize size) {
    addAppModuleImportPath(engine);
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/inline.qml")));
    show(component, {}, size);
  }

  void show(QQmlComponent& component, const QVariantMap& props, QSize size) {
    object.reset(component.createWithInitialProperties(props));
    EXPECT_NE(object, nullptr) << component.errorString().toStdString();
    item = qobject_cast<QQuickItem*>(object.get());
    if (!item) return;
    window.resize(size);
    item->setParentItem(window.contentItem());
    item->setSize(size);
    window.show();
  }

  // Searches visual children too: items made by repeaters and loaders are
  // not always QObject children of their visual parent.
  template <class T = QObject>
  T* find(const QString& name) const {
    return qobject_cast<T*>(findIn(window.contentItem(), name));
  }
  static QObject* findIn(QObject* root, const QString& name) {
    const auto all = findAllIn(root, name, true);
    return all.isEmpty() ? nullptr : all.front();
  }
  static QList<QObject*> findAllIn(QObject* root, const QString& name, bool firstOnly = false) {
    QList<QObject*> found;
    QSet<QObject*> seen;
    QList<QObject*> queue{root};
    while (!queue.isEmpty()) {
      QObject* next = queue.takeFirst();
      if (!next || seen.contains(next)) continue;
      seen.insert(next);
      if (next->objectName() == name) {
        found.append(next);
        if (firstOnly) break;
      }
      queue.append(next->children());
      if (auto* quick = qobject_cast<QQuickItem*>(next)) {
        for (QQuickItem* child : quick->childItems()) queue.append(child);
      }
    }
    return found;
  }

  void resize(QSize size) {
    window.resize(size);
    if (item) item->setSize(size);
  }

  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QObject> object;
  QQuickItem* item = nullptr;
};

}  // namespace kelv::test
