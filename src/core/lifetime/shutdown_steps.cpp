/*
 * Gathers shutdown steps from static registration objects into one function-local list, and hands
 * them back sorted by stage and then by name.
 */
#include "core/lifetime/shutdown_steps.h"

#include <algorithm>
#include <iterator>

namespace kelv {
namespace {

std::vector<ShutdownStep>& registry() {
  // A function-local static, so a registration running during another translation unit's static
  // initialisation finds the list already constructed.
  static std::vector<ShutdownStep> steps;
  return steps;
}

}  // namespace

ShutdownStepRegistration::ShutdownStepRegistration(std::vector<ShutdownStep> steps) {
  auto& all = registry();
  all.insert(all.end(), std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
}

std::vector<ShutdownStep> registeredShutdownSteps() { return inRunningOrder(registry()); }

std::vector<ShutdownStep> inRunningOrder(std::vector<ShutdownStep> steps) {
  // Because the sort is stable, steps equal in both stage and name keep their registration order.
  std::stable_sort(steps.begin(), steps.end(), [](const ShutdownStep& a, const ShutdownStep& b) {
    return a.stage != b.stage ? a.stage < b.stage : a.name < b.name;
  });
  return steps;
}

}  // namespace kelv
