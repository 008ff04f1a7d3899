#pragma once

#include "core/state/qml_container.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>

#include <memory>

namespace kelv {

class AppDatabase;

// The one message of a run that says the data file is damaged, what is
// damaged and what to do about it: pending from the first damage SQLite meets
// (once the tables are checked) until the user answers it. The catalogue
// tables a refresh makes again; the user's own data nothing can rebuild, so
// only a refresh that helps is offered, and nothing is deleted.
class DatabaseNotice : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(bool pending READ pending NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  // Some of what is damaged is the catalogue, which a refresh makes again.
  Q_PROPERTY(bool refreshHelps READ refreshHelps NOTIFY changed)

 public:
  // Made by QML: works in the container of its engine.
  explicit DatabaseNotice(QObject* parent = nullptr);
  DatabaseNotice(state::Container& container, QObject* parent);

  [[nodiscard]] bool pending() const;
  [[nodiscard]] QString message() const;
  [[nodiscard]] bool refreshHelps() const;

  // Refreshes every switched-on playlist, one after another: the refresh
  // makes the damaged catalogue tables again.
  Q_INVOKABLE void refreshPlaylists();
  Q_INVOKABLE void dismiss();

 signals:
  void changed();

 private:
  static QCoro::Task<void> refreshAll(state::Container* container);
  // Finds which tables are damaged, for the message to name them.
  static QCoro::Task<void> checkTables(std::shared_ptr<AppDatabase> db);
  void damageMet();
  // The parental lock's settings are among those that could not be read:
  // it is off for the run.
  [[nodiscard]] bool parentalLockLost() const;

  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  bool checking_ = false;
};

}  // namespace kelv
