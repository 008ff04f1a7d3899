#pragma once

#include "core/state/container.h"
#include "core/state/providers.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QJSEngine;
class QQmlEngine;
class QQuickItem;

namespace kelv {

// Whether the app's data file has shown damage in this run. The app sets it
// (only it knows the database); failure views read it.
extern const state::StateProvider<bool> dataDamageKnownProvider;

// What a failure view needs of a damaged data file: whether there is one, so
// that it says the failure may come from it, and a way to the diagnostics
// report that lists the damage. The app answers `reportRequested`, since the
// report is a page of a feature shared views cannot name.
class DataDamage : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool known READ known NOTIFY knownChanged)

 public:
  // One per engine, over the container injected into that engine.
  static DataDamage* create(QQmlEngine* engine, QJSEngine*);
  explicit DataDamage(state::Container* container, QObject* parent = nullptr);

  [[nodiscard]] bool known() const;
  // Asks for the report over the window that holds `context`.
  Q_INVOKABLE void showReport(QQuickItem* context) { emit reportRequested(context); }

 signals:
  void knownChanged();
  void reportRequested(QQuickItem* context);

 private:
  state::Container* container_;
  state::Subscription subscription_;
};

}  // namespace kelv
