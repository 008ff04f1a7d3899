#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace kelv {

class AppLifetime;

// Turns SIGTERM and SIGINT (a log-out, a shutdown, a service manager, ^C)
// into a quit of `lifetime`, so the app ends through its shutdown steps. The
// handler only writes a byte to a socket the event loop watches: nothing
// else is safe inside it. A second signal ends the process at once.
class QuitSignals : public QObject {
  Q_OBJECT

 public:
  explicit QuitSignals(AppLifetime& lifetime, QObject* parent = nullptr);
  ~QuitSignals() override;
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  void onSignal();

  AppLifetime& lifetime_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kelv
