#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

namespace kelv {

namespace state {
class Container;
}

// When a shutdown step runs: the stages in this order, each step once the one
// before it ended or outlived its deadline (a late step runs on beside the
// later ones). The playing position is saved while the engine still reports
// it; imports stop before the writer drains, or a catalogue write still
// queued would commit; the engines go last, after everything that could use
// them.
enum class ShutdownStage { saveState, stopWork, drainWrites, releaseEngines };

// One step of quitting, registered by the module that owns the resource.
struct ShutdownStep {
  QString name;  // for the log and the tests
  ShutdownStage stage = ShutdownStage::saveState;
  std::function<QCoro::Task<void>(state::Container&)> run;
  // A step still running by then is left behind, so a stuck one cannot keep
  // a process without a window alive.
  std::chrono::milliseconds deadline = std::chrono::seconds(5);
};

// A module's shutdown steps, added when the app library loads, as its routes
// are: each module names what it must end, and no list knows every module.
class ShutdownStepRegistration {
 public:
  explicit ShutdownStepRegistration(std::vector<ShutdownStep> steps);
};

// Every registered step in the order it runs: by stage, then by name, so the
// order does not depend on which library loaded first.
[[nodiscard]] std::vector<ShutdownStep> registeredShutdownSteps();
// `steps` in that order.
[[nodiscard]] std::vector<ShutdownStep> inRunningOrder(std::vector<ShutdownStep> steps);

}  // namespace kelv
