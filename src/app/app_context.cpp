/*
 * Gives each QML engine a singleton that says whether the theme is dark and which QML file a page
 * name loads. The dark flag comes from the theme mode in the settings provider, with the
 * application palette deciding for the system mode. darkThemeChanged is re-emitted when the
 * settings provider changes, and also when the application's palette changes, which the object
 * sees through an event filter installed on the application. Page URLs come from the route table
 * first, then from the app's own resource folder.
 */
#include "app/app_context.h"

#include "core/state/qml_container.h"
#include "features/settings/application/settings_controller.h"
#include "routing/route_table.h"

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>

namespace kelv {

// The engine owns what this returns.
AppContext* AppContext::create(QQmlEngine* engine, QJSEngine*) {
  return new AppContext(engine ? state::qmlContainer(*engine) : nullptr);
}

AppContext::AppContext(state::Container* container, QObject* parent)
    : QObject(parent), container_(container) {
  if (!container_) return;
  subscriptions_.push_back(container_->listen(settingsProvider, [this] { emit darkThemeChanged(); }));
  // Qt 6.4 reports the system's light or dark preference only through the palette.
  QGuiApplication::instance()->installEventFilter(this);
}

bool AppContext::darkTheme() const {
  if (!container_) return true;
  switch (container_->read(settingsProvider).themeMode) {
    case AppThemeMode::dark:
      return true;
    case AppThemeMode::light:
      return false;
    case AppThemeMode::system:
      // Lightness runs from 0 to 255, so a window colour of lightness 127 or less counts as dark.
      return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
  }
  return true;
}

bool AppContext::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QGuiApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
    emit darkThemeChanged();
  }
  return QObject::eventFilter(watched, event);
}

QUrl AppContext::pageUrl(const QString& page) const {
  if (QUrl url = RouteTable::pageUrl(page); !url.isEmpty()) return url;
  // The app's own frames (the shell, the page loader).
  const QString own = QStringLiteral(":/qt/qml/Kelv/app/") + page + QStringLiteral(".qml");
  return QFile::exists(own) ? QUrl(QStringLiteral("qrc") + own) : QUrl();
}

}  // namespace kelv
