#pragma once

#include <QCoroTask>

#include <chrono>

namespace kelv {

// Awaits `task` for at most `limit`: true when it ended in time (its failure
// is rethrown), false when the limit passed first. A task left behind runs on
// unawaited and only logs how it ends.
[[nodiscard]] QCoro::Task<bool> finishedWithin(QCoro::Task<void> task, std::chrono::milliseconds limit);

}  // namespace kelv
