/*
 * Declares the fixture that loads the settings page's QML into a window the fixture owns, over the
 * shared container. SetUp sizes the window to 1000 by 800 and gives the engine the app's import
 * path and container. load() then creates the page, shows the window and takes the settings and
 * parental view models from properties of the page. The find, popup, inside and row helpers all
 * dereference root, so load() must have run first. Input goes through QTest key clicks on the
 * window, so focus handling in the page is exercised as a viewer would use it.
 */
#pragma once

#include "settings_app.h"

#include "app/qml_module.h"
#include "core/state/qml_container.h"
#include "features/settings/presentation/parental_settings_view_model.h"
#include "features/settings/presentation/settings_view_model.h"
#include "support/wait.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace kelv::test {

// The settings page in its own window, driven with real key events.
class SettingsScreenTest : public SettingsAppTest {
 protected:
  void SetUp() override {
    SettingsAppTest::SetUp();
    window.resize(1000, 800);
    addAppModuleImportPath(engine);
    // The container has to be set on the engine before load() creates the page, whose view models
    // come from it.
    state::setQmlContainer(engine, container());
  }

  void load() {
    QQmlComponent component(
        &engine, QUrl(QStringLiteral("qrc:/qt/qml/Kelv/features/settings/presentation/SettingsScreen.qml")));
    // Qt 6.4 crashes creating a component that failed to load.
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    // root owns the created object; setParentItem below only places it in the window's scene.
    root.reset(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    auto* item = qobject_cast<QQuickItem*>(root.get());
    item->setParentItem(window.contentItem());
    // Sized to the window as it is at load time.
    item->setSize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Both view models are read from the page's properties, and the tests fail here if either is
    // missing.
    model = root->property("viewModel").value<SettingsViewModel*>();
    parentalModel =
        find<QObject>("parentalSection")->property("viewModel").value<ParentalSettingsViewModel*>();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(parentalModel, nullptr);
  }

  template <class T = QQuickItem>
  T* find(const char* name) const {
    // findChild searches recursively and returns the first match, or null when none exists.
    return root->findChild<T*>(QString::fromLatin1(name));
  }
  // Popups live in the window's overlay, outside the page's item tree.
  QObject* popup(const char* name) const { return root->findChild<QObject*>(QString::fromLatin1(name)); }
  bool popupVisible(const char* name) const { return isShown(popup(name)); }
  // Null-safe: an object that does not exist counts as not shown.
  static bool isShown(const QObject* popup) { return popup && popup->property("visible").toBool(); }
  QQuickItem* inside(const char* parent, const char* child) const {
    // Assumes the parent exists; only the child lookup may return null.
    return find(parent)->findChild<QQuickItem*>(QString::fromLatin1(child));
  }

  // Repeater rows are not QObject children of the page.
  template <class T = QQuickItem>
  T* inPlaylistRow(const char* name) const {
    // Row 0 only, through the repeater's itemAt; null when the list has no rows.
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(find<QObject>("playlistRows"), "itemAt", Q_RETURN_ARG(QQuickItem*, row),
                              Q_ARG(int, 0));
    return row ? row->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }

  // Opens the first playlist's menu with the keyboard and activates an entry.
  void choosePlaylistMenuItem(const char* item) {
    ASSERT_NO_FATAL_FAILURE(focus(inPlaylistRow("menuButton")));
    // Space opens the menu; the wait ensures its entries exist and are visible before one is
    // focused.
    key(Qt::Key_Space);
    ASSERT_TRUE(waitFor([this] { return isShown(inPlaylistRow<QObject>("playlistMenu")); }));
    ASSERT_NO_FATAL_FAILURE(focus(inPlaylistRow(item)));
    key(Qt::Key_Space);
  }

  void key(Qt::Key k) { QTest::keyClick(&window, k); }
  void type(const QString& text) {
    // toLatin1 turns characters outside Latin-1 into 0, so only Latin-1 text can be typed this
    // way.
    for (const QChar c : text) QTest::keyClick(&window, c.toLatin1());
  }
  void focus(QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    item->forceActiveFocus();
    // Fails when the item cannot take focus, such as when it is disabled or hidden.
    ASSERT_TRUE(item->hasActiveFocus());
  }

  // Members are destroyed in reverse order, so root goes first, then the window, then the engine
  // that created it.
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QObject> root;
  SettingsViewModel* model = nullptr;
  ParentalSettingsViewModel* parentalModel = nullptr;
};

}  // namespace kelv::test
