#pragma once

#include "core/state/container.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QUrl>

#include <memory>
#include <vector>

class QJSEngine;
class QQmlEngine;

namespace kelv {

// What the app's own views read that no feature needs: the theme the
// settings pick, the window title and the QML file of each page. The router,
// the reading direction and the animation preference come from UiContext,
// which also applies the language.
class AppContext : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool darkTheme READ darkTheme NOTIFY darkThemeChanged)
  Q_PROPERTY(QString title READ title CONSTANT)

 public:
  // One per engine, over the container injected into that engine.
  static AppContext* create(QQmlEngine* engine, QJSEngine*);
  explicit AppContext(state::Container* container, QObject* parent = nullptr);

  [[nodiscard]] bool darkTheme() const;
  [[nodiscard]] QString title() const { return QStringLiteral("Kelv IPTV"); }

  // The QML file of a page a route names, or of one of the app's own frames;
  // an empty URL when there is none.
  Q_INVOKABLE QUrl pageUrl(const QString& page) const;

 signals:
  void darkThemeChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  state::Container* container_;
  std::vector<state::Subscription> subscriptions_;
};

}  // namespace kelv
