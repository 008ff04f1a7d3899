#pragma once

#include "core/state/container.h"
#include "routing/app_router.h"

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QTranslator>

#include <memory>
#include <vector>

class QJSEngine;
class QQmlEngine;

namespace kelv {

// What the root view reads from the container: the router and the settings
// that shape the whole window (theme mode, language, reduced animations).
class AppContext : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(kelv::AppRouter* router READ router NOTIFY routerChanged)
  Q_PROPERTY(bool darkTheme READ darkTheme NOTIFY settingsChanged)
  Q_PROPERTY(bool reduceAnimations READ reduceAnimations NOTIFY settingsChanged)
  Q_PROPERTY(QString languageCode READ languageCode NOTIFY settingsChanged)
  Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY settingsChanged)
  Q_PROPERTY(QString title READ title CONSTANT)

 public:
  // One per engine, over the container injected into that engine.
  static AppContext* create(QQmlEngine* engine, QJSEngine*);
  explicit AppContext(state::Container* container, QObject* parent = nullptr);

  [[nodiscard]] AppRouter* router() const;
  [[nodiscard]] bool darkTheme() const;
  [[nodiscard]] bool reduceAnimations() const;
  [[nodiscard]] QString languageCode() const;
  [[nodiscard]] bool rightToLeft() const { return languageCode() == QStringLiteral("ar"); }
  void applyLanguage();
  [[nodiscard]] QString title() const { return QStringLiteral("Kelv IPTV"); }

  // The QML file of a page a route names, or of one of the app's own frames;
  // an empty URL when there is none.
  Q_INVOKABLE QUrl pageUrl(const QString& page) const;

 signals:
  void routerChanged();
  void settingsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  state::Container* container_;
  std::vector<state::Subscription> subscriptions_;
  QTranslator qtTranslator_;
  QString qtTranslationsLanguage_;
};

}  // namespace kelv
