/*
 * Builds the per-engine UiContext singleton over the engine's state container and relays provider
 * changes as Qt signals. The constructor subscribes to the router and animation providers. It
 * applies the interface language once and then again on each change of that provider. Without a
 * container only the direction signal is wired: router() is null and reduceAnimations() is false.
 */
#include "shared/window/ui_context.h"

#include "core/state/qml_container.h"
#include "l10n/l10n.h"
#include "routing/router_provider.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace kelv {

// The engine owns what this returns.
UiContext* UiContext::create(QQmlEngine* engine, QJSEngine*) {
  return new UiContext(engine ? state::qmlContainer(*engine) : nullptr);
}

UiContext::UiContext(state::Container* container, QObject* parent) : QObject(parent), container_(container) {
  connect(&L10n::instance(), &L10n::languageChanged, this, &UiContext::rightToLeftChanged);
  // With no container there is nothing to read or listen to, and the language is not applied here.
  if (!container_) return;
  subscriptions_.push_back(container_->listen(routerProvider, [this] { emit routerChanged(); }));
  subscriptions_.push_back(
      container_->listen(reduceAnimationsProvider, [this] { emit reduceAnimationsChanged(); }));
  // Applied before listening, so the catalogue matches the setting from the start and not only
  // after the first change.
  applyLanguage();
  subscriptions_.push_back(container_->listen(interfaceLanguageProvider, [this] { applyLanguage(); }));
}

void UiContext::applyLanguage() {
  L10n::setAppLanguage(container_->read(interfaceLanguageProvider));
  // Qt's own control texts follow the chosen language.
  const QString code = L10n::instance().localeName();
  // Skips reloading Qt's translator when the resolved locale is unchanged, for example when two
  // settings resolve to the same locale.
  if (code == qtTranslationsLanguage_) return;
  qtTranslationsLanguage_ = code;
  // Removed before the load, so a locale with no qt_ file leaves no stale translator installed.
  QCoreApplication::removeTranslator(&qtTranslator_);
  if (qtTranslator_.load(QStringLiteral("qt_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qtTranslator_);
  }
}

AppRouter* UiContext::router() const { return container_ ? container_->read(routerProvider).get() : nullptr; }

bool UiContext::rightToLeft() const { return L10n::instance().isRightToLeft(); }

bool UiContext::reduceAnimations() const { return container_ && container_->read(reduceAnimationsProvider); }

}  // namespace kelv
