/*
 * Pushes the app's theme colours and reading direction onto a window so that popups opened in it
 * match. Every property change emits changed, which runs apply. apply first mirrors the window's
 * overlay through QML attached properties looked up by name. It then sets the theme and colours on
 * the window's Material attached object, whose type materialStyleType finds. prepare creates that
 * attached object early, before the window's QML loads.
 */
#include "shared/window/window_style.h"

#include "core/logging/app_logger.h"
#include "shared/shared_log.h"

#include <qqml.h>
#include <QMetaType>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace kelv {

namespace {

// The Material style's attached type is not public API; its meta-object is
// registered once the style's QML module has been imported.
const QMetaObject* materialStyleType(QQmlEngine* engine) {
  // Kept for the whole process once found. A failed lookup stays null and is tried again on the
  // next call that has an engine.
  static const QMetaObject* type = nullptr;
  if (type || !engine) return type;
  // Creating a tiny object that uses Material makes the engine load the style's module, which
  // registers the type looked up by name below. The object itself is discarded at once.
  QQmlComponent probe(engine);
  probe.setData("import QtQml\nimport QtQuick.Controls.Material\nQtObject { Material.theme: Material.Dark }",
                QUrl());
  std::unique_ptr<QObject> object(probe.create());
  type = QMetaType::fromName("QQuickMaterialStyle*").metaObject();
  if (!type) AppLogger::instance().warning(lcShared(), QStringLiteral("no Material style found"));
  return type;
}

QObject* windowMaterial(QQuickWindow* window, QQmlEngine* engine) {
  const QMetaObject* type = materialStyleType(engine);
  if (!window || !type) return nullptr;
  // The final true creates the window's attached object if it has none yet; prepare relies on
  // this.
  return qmlAttachedPropertiesObject(window, qmlAttachedPropertiesFunction(window, type), true);
}

}  // namespace

WindowStyle::WindowStyle(QObject* parent) : QObject(parent) {
  // All properties share one changed signal, so any single setter re-applies the whole style.
  connect(this, &WindowStyle::changed, this, &WindowStyle::apply);
}

void WindowStyle::setWindow(QQuickWindow* window) {
  if (m_window == window) return;
  m_window = window;
  emit changed();
}

void WindowStyle::prepare(QQmlEngine& engine, QQuickWindow& window) { windowMaterial(&window, &engine); }

void WindowStyle::apply() {
  // Attached properties by name, resolved through this object's QML imports.
  if (QQmlContext* context = qmlContext(this); context && m_window) {
    const QVariant overlay =
        QQmlProperty(m_window->contentItem(), QStringLiteral("Overlay.overlay"), context).read();
    if (auto* item = overlay.value<QQuickItem*>()) {
      QQmlProperty(item, QStringLiteral("LayoutMirroring.enabled"), context).write(m_rightToLeft);
      QQmlProperty(item, QStringLiteral("LayoutMirroring.childrenInherit"), context).write(true);
    }
  }
  QObject* material = windowMaterial(m_window, qmlEngine(this));
  if (!material) return;
  // 1 is the style's Dark theme, 0 its Light one.
  material->setProperty("theme", m_dark ? 1 : 0);
  // An unset QColor is invalid, so a colour left unset keeps the style's own value.
  if (m_accent.isValid()) material->setProperty("accent", m_accent);
  if (m_primary.isValid()) material->setProperty("primary", m_primary);
  if (m_background.isValid()) material->setProperty("background", m_background);
  if (m_foreground.isValid()) material->setProperty("foreground", m_foreground);
}

}  // namespace kelv
