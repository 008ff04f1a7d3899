#pragma once

#include "core/state/container.h"

#include <QList>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace kelv::test {

// A screen of the app in a real window, on the app's stage (theme, popups'
// theme, language direction, background), driven the way a user drives it:
// mouse clicks at the centre of named items, keys to whatever has the focus.
// What the click did is read back through the screen's view model.
//
//   ScreenWindow screen(container, kUrl, {}, {1280, 800});
//   ASSERT_TRUE(screen.click("favoriteButton"));
//   EXPECT_TRUE(screen.textsFit({"destinationLabel"}));
//   screen.grab("live-tv");   // <build>/tests/screens/live-tv.png
// Prepares `engine` as the app does: the module, the container of the view
// models and the poster images.
void prepareEngine(QQmlEngine& engine, state::Container& container);

// Makes `code` ("en", "ar", ...) the app's language as the Settings page
// does, so that every window opened after reads and lays out in it.
void useLanguage(state::Container& container, std::string_view code);

class ScreenWindow {
 public:
  // The screen's view models work in `container`.
  ScreenWindow(state::Container& container, const QString& url, const QVariantMap& properties,
               QSize size = {1280, 800});
  // A window over inline QML text.
  ScreenWindow(state::Container& container, const QByteArray& qml, QSize size);
  // The window over inline QML, active, so that keys reach it.
  [[nodiscard]] static std::unique_ptr<ScreenWindow> active(state::Container& container,
                                                            const QByteArray& qml, QSize size);

  // The first object named `name`, in the visual tree too (items made by
  // repeaters, loaders and popups under the overlay).
  template <class T = QObject>
  [[nodiscard]] T* find(const QString& name) const {
    return qobject_cast<T*>(findIn(window.contentItem(), name));
  }
  [[nodiscard]] static QObject* findIn(QObject* root, const QString& name);
  // The first visible item of that name: pages left behind may keep hidden ones.
  [[nodiscard]] QQuickItem* shown(const QString& name) const;
  [[nodiscard]] static QList<QObject*> findAllIn(QObject* root, const QString& name, bool firstOnly = false);

  void resize(QSize size);

  // A left click at the centre of the named item, through the window, after
  // scrolling it into view. Fails when the item is missing, hidden, empty or
  // outside the window.
  [[nodiscard]] ::testing::AssertionResult click(const QString& name);
  [[nodiscard]] ::testing::AssertionResult click(QQuickItem* item);
  // A press held until a long press fires, then released.
  [[nodiscard]] ::testing::AssertionResult longPress(QQuickItem* item);

  // Every named item shows a non-empty text that is not cut off: a text item,
  // or the text items inside a control (a button's label).
  [[nodiscard]] ::testing::AssertionResult textsFit(const QStringList& names) const;
  [[nodiscard]] static ::testing::AssertionResult textFits(QQuickItem* item, const QString& name);

  // As a user scrolls: the nearest scrolling list brings the item into view.
  static void scrollTo(QQuickItem* item);

  // Saves what the window shows to <test binary folder>/screens/<name>.png
  // for a person to look at; returns the file's path.
  QString grab(const QString& name);

  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QObject> stage;
  std::unique_ptr<QObject> object;
  QQuickItem* item = nullptr;

 private:
  void show(QQmlComponent& component, const QVariantMap& properties, QSize size);
  [[nodiscard]] ::testing::AssertionResult reachable(QQuickItem* item, QPoint& centre) const;
};

}  // namespace kelv::test
