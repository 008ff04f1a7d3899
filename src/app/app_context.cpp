#include "app/app_context.h"

#include "core/state/qml_container.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/l10n.h"
#include "routing/route_table.h"
#include "routing/router_provider.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPalette>

namespace kelv {

// The engine owns what this returns.
AppContext* AppContext::create(QQmlEngine* engine, QJSEngine*) {
  return new AppContext(engine ? state::qmlContainer(*engine) : nullptr);
}

AppContext::AppContext(state::Container* container, QObject* parent)
    : QObject(parent), container_(container) {
  if (!container_) return;
  applyLanguage();
  subscriptions_.push_back(container_->listen(settingsProvider, [this] {
    applyLanguage();
    emit settingsChanged();
  }));
  subscriptions_.push_back(container_->listen(routerProvider, [this] { emit routerChanged(); }));
  // Qt 6.4 reports the system's light or dark preference only through the palette.
  QGuiApplication::instance()->installEventFilter(this);
}

AppRouter* AppContext::router() const {
  return container_ ? container_->read(routerProvider).get() : nullptr;
}

bool AppContext::darkTheme() const {
  if (!container_) return true;
  switch (container_->read(settingsProvider).themeMode) {
    case AppThemeMode::dark:
      return true;
    case AppThemeMode::light:
      return false;
    case AppThemeMode::system:
      return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
  }
  return true;
}

bool AppContext::reduceAnimations() const {
  return container_ && container_->read(settingsProvider).reduceAnimations;
}

QString AppContext::languageCode() const { return L10n::instance().localeName(); }

void AppContext::applyLanguage() {
  L10n::setAppLanguage(container_->read(settingsProvider).appLanguage);
  // Qt's own control texts follow the chosen language.
  const QString code = L10n::instance().localeName();
  if (code == qtTranslationsLanguage_) return;
  qtTranslationsLanguage_ = code;
  QCoreApplication::removeTranslator(&qtTranslator_);
  if (qtTranslator_.load(QStringLiteral("qt_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qtTranslator_);
  }
}

bool AppContext::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QGuiApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
    emit settingsChanged();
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
