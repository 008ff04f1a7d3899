#pragma once

#include "core/lifetime/shutdown_steps.h"
#include "core/state/container.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

namespace kelv {

class LifecycleObserver;

// The process's life after start-up: owns the container and ends it in
// order. `main` makes it after the Qt application and destroys it before, so
// nothing the container holds outlives the application. Quitting (the window
// closed, SIGTERM or SIGINT, the session ending) runs the shutdown steps the
// modules registered, stage by stage, and only then ends the event loop.
class AppLifetime : public QObject {
  Q_OBJECT

 public:
  // One shutdown step bound to the container it ends.
  struct Step {
    QString name;
    ShutdownStage stage;
    std::function<QCoro::Task<void>()> run;
    std::chrono::milliseconds deadline = std::chrono::seconds(5);
  };

  explicit AppLifetime(QObject* parent = nullptr);
  ~AppLifetime() override;
  AppLifetime(const AppLifetime&) = delete;
  AppLifetime& operator=(const AppLifetime&) = delete;

  // The container the start-up sequence made; owned from now on.
  void adopt(std::unique_ptr<state::Container> container);
  // Follows the application's state (resumed, paused, …) once the state is restored.
  void observeLifecycle();
  [[nodiscard]] state::Container* container() const noexcept { return container_.get(); }

  // Closing `window` quits through the steps (Qt's own quit on the last
  // window closing is turned off).
  void quitOnClose(QWindow& window);

  // Runs the shutdown steps once, then quits the event loop; a second call
  // while they run changes nothing.
  void quit();
  [[nodiscard]] bool quitting() const noexcept { return quitting_; }

  // The registered steps over `container`, in the order they run.
  [[nodiscard]] static std::vector<Step> shutdownSteps(state::Container& container);
  // Binds `steps` to `container`, in their running order.
  [[nodiscard]] static std::vector<Step> bind(std::vector<ShutdownStep> steps, state::Container& container);
  // Runs `steps` one after the other; a step that fails or outlives its
  // deadline is logged and the next runs. A late step is not ended (a
  // coroutine cannot be stopped from outside): it runs on, unawaited.
  static QCoro::Task<void> run(std::vector<Step> steps);

 signals:
  // The steps are done and the event loop was asked to end.
  void finished();

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  QCoro::Task<void> shutdown();

  std::unique_ptr<state::Container> container_;
  std::unique_ptr<LifecycleObserver> lifecycle_;
  bool quitting_ = false;
};

}  // namespace kelv
