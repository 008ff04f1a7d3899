#pragma once

#include "core/state/qml_container.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <optional>
#include <string>

namespace kelv {

// Asks again for a panel password that the system keychain could not keep:
// open while a refresh or a page asks for some source's password, until the
// user gives it or dismisses the prompt for that source.
class PasswordPromptViewModel : public QObject, public state::QmlContainerUser {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(bool pending READ pending NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)

 public:
  // Made by QML: works in the container of its engine.
  explicit PasswordPromptViewModel(QObject* parent = nullptr);
  PasswordPromptViewModel(state::Container& container, QObject* parent);

  [[nodiscard]] bool pending() const { return current().has_value(); }
  [[nodiscard]] QString message() const;
  [[nodiscard]] bool busy() const noexcept { return busy_; }
  [[nodiscard]] const QString& error() const noexcept { return error_; }

  // Keeps the password and refreshes the source with it.
  Q_INVOKABLE void submit(const QString& password);
  // Not now: the source keeps showing that it needs its password.
  Q_INVOKABLE void dismiss();

 signals:
  void changed();

 private:
  [[nodiscard]] std::optional<std::string> current() const;
  static QCoro::Task<void> run(QPointer<PasswordPromptViewModel> self, state::Container* container,
                               std::string id, std::string password);

  void attach(state::Container& container) override;

  state::Container* container_ = nullptr;
  bool busy_ = false;
  QString error_;
  std::vector<state::Subscription> subscriptions_;
};

}  // namespace kelv
