#pragma once

#include "features/playlists/presentation/connection_steps_model.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

#include <chrono>
#include <memory>
#include <optional>

namespace kelv {

class ConnectionTestService;

// One run of the connection test for the dialog: starts when the dialog is
// made, shows "Testing…" until the report comes, then its rows and total
// time. Closing the dialog stops the run and drops its report.
class ConnectionTestViewModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
  // Set for a panel account: its API address is asked with these.
  Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY urlChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY urlChanged)
  Q_PROPERTY(bool panel READ panel WRITE setPanel NOTIFY urlChanged)
  Q_PROPERTY(bool testing READ testing NOTIFY reportChanged)
  Q_PROPERTY(kelv::ConnectionStepsModel* steps READ steps CONSTANT)
  Q_PROPERTY(QString totalText READ totalText NOTIFY reportChanged)

 public:
  explicit ConnectionTestViewModel(QObject* parent = nullptr);
  ~ConnectionTestViewModel() override;

  [[nodiscard]] const QString& url() const noexcept { return url_; }
  void setUrl(const QString& url);
  [[nodiscard]] const QString& username() const noexcept { return username_; }
  void setUsername(const QString& username);
  [[nodiscard]] const QString& password() const noexcept { return password_; }
  void setPassword(const QString& password);
  [[nodiscard]] bool panel() const noexcept { return panel_; }
  void setPanel(bool panel);
  [[nodiscard]] bool testing() const noexcept { return !elapsed_; }
  [[nodiscard]] ConnectionStepsModel* steps() noexcept { return &steps_; }
  [[nodiscard]] QString totalText() const;

  // Starts the one run of this dialog; later calls do nothing.
  void start();

  void classBegin() override {}
  void componentComplete() override { start(); }

 signals:
  void urlChanged();
  void reportChanged();

 private:
  static QCoro::Task<void> run(std::shared_ptr<ConnectionTestService> service,
                               QPointer<ConnectionTestViewModel> self,
                               QCoro::Task<ConnectionTestReport> test);

  QString url_;
  QString username_;
  QString password_;
  bool panel_ = false;
  ConnectionStepsModel steps_;
  std::optional<std::chrono::microseconds> elapsed_;
  std::shared_ptr<ConnectionTestService> service_;
};

}  // namespace kelv
