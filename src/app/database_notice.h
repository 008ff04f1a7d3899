#pragma once

#include "core/state/qml_container.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>

namespace kelv {

// The one message of a run that says the data file is damaged and what to
// do about it: pending from the first damage SQLite meets until the user
// answers it, by refreshing the playlists or by closing it.
class DatabaseNotice : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(bool pending READ pending NOTIFY changed)

 public:
  // Made by QML: works in the container of its engine.
  explicit DatabaseNotice(QObject* parent = nullptr);
  DatabaseNotice(state::Container& container, QObject* parent);

  [[nodiscard]] bool pending() const;

  // Refreshes every switched-on playlist, one after another: the refresh
  // makes the damaged catalogue tables again.
  Q_INVOKABLE void refreshPlaylists();
  Q_INVOKABLE void dismiss();

 signals:
  void changed();

 private:
  static QCoro::Task<void> refreshAll(state::Container* container);

  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
};

}  // namespace kelv
