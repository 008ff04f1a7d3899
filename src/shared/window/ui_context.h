#pragma once

#include "core/state/container.h"
#include "core/state/providers.h"
#include "domain/entities/app_settings.h"
#include "routing/app_router.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QTranslator>

#include <vector>

class QJSEngine;
class QQmlEngine;

namespace kelv {

// Whether the user asked for fewer animations, and the language chosen for
// the interface. The settings feature, which owns the settings, defines
// them (features/settings/application/ui_context_providers.cpp); shared
// views only read them.
extern const state::Provider<bool> reduceAnimationsProvider;
extern const state::Provider<AppLanguage> interfaceLanguageProvider;

// What feature, shared and app views need of the whole window: the router,
// the reading direction and the animation preference. It is the one place
// that applies the chosen language (the catalogue and Qt's own control
// texts), so a screen shown on its own follows it as the app does.
class UiContext : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(kelv::AppRouter* router READ router NOTIFY routerChanged)
  Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY rightToLeftChanged)
  Q_PROPERTY(bool reduceAnimations READ reduceAnimations NOTIFY reduceAnimationsChanged)

 public:
  // One per engine, over the container injected into that engine.
  static UiContext* create(QQmlEngine* engine, QJSEngine*);
  explicit UiContext(state::Container* container, QObject* parent = nullptr);

  [[nodiscard]] AppRouter* router() const;
  [[nodiscard]] bool rightToLeft() const;
  [[nodiscard]] bool reduceAnimations() const;

 signals:
  void routerChanged();
  void rightToLeftChanged();
  void reduceAnimationsChanged();

 private:
  void applyLanguage();

  state::Container* container_;
  std::vector<state::Subscription> subscriptions_;
  QTranslator qtTranslator_;
  QString qtTranslationsLanguage_;
};

}  // namespace kelv
