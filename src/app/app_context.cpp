#include "app/app_context.h"

#include "features/settings/application/settings_controller.h"
#include "routing/router_provider.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QEvent>
#include <QPalette>

namespace kelv {

namespace {

state::Container* g_container = nullptr;
AppContext* g_instance = nullptr;

QString languageCodeOf(AppLanguage language) {
  switch (language) {
    case AppLanguage::system: return {};
    case AppLanguage::english: return QStringLiteral("en");
    case AppLanguage::turkish: return QStringLiteral("tr");
    case AppLanguage::spanish: return QStringLiteral("es");
    case AppLanguage::french: return QStringLiteral("fr");
    case AppLanguage::german: return QStringLiteral("de");
    case AppLanguage::italian: return QStringLiteral("it");
    case AppLanguage::portuguese: return QStringLiteral("pt");
    case AppLanguage::arabic: return QStringLiteral("ar");
    case AppLanguage::russian: return QStringLiteral("ru");
    case AppLanguage::chinese: return QStringLiteral("zh");
    case AppLanguage::japanese: return QStringLiteral("ja");
    case AppLanguage::korean: return QStringLiteral("ko");
  }
  return {};
}

}  // namespace

void AppContext::install(state::Container* container) { g_container = container; }

state::Container& AppContext::container() {
  Q_ASSERT(g_container);
  return *g_container;
}

AppContext* AppContext::instance() { return g_instance; }

AppContext* AppContext::create(QQmlEngine*, QJSEngine*) {
  if (!g_instance) g_instance = new AppContext(g_container);
  QQmlEngine::setObjectOwnership(g_instance, QQmlEngine::CppOwnership);
  return g_instance;
}

AppContext::AppContext(state::Container* container) : container_(container) {
  QDirIterator it(QStringLiteral(":/qt/qml/Kelv"), {QStringLiteral("*.qml")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    pages_.insert(QFileInfo(path).baseName(), QUrl(QStringLiteral("qrc") + path));
  }
  if (!container_) return;
  subscriptions_.push_back(container_->listen(settingsProvider, [this] { emit settingsChanged(); }));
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
    case AppThemeMode::dark: return true;
    case AppThemeMode::light: return false;
    case AppThemeMode::system:
      return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
  }
  return true;
}

bool AppContext::reduceAnimations() const {
  return container_ && container_->read(settingsProvider).reduceAnimations;
}

QString AppContext::languageCode() const {
  const QString chosen = container_ ? languageCodeOf(container_->read(settingsProvider).appLanguage) : QString();
  return chosen.isEmpty() ? QStringLiteral("en") : chosen;
}

bool AppContext::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QGuiApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
    emit settingsChanged();
  }
  return QObject::eventFilter(watched, event);
}

QUrl AppContext::pageUrl(const QString& page) const { return pages_.value(page); }

}  // namespace kelv
