#pragma once

#include "core/state/container.h"
#include "features/profiles/domain/parental_lock.h"

namespace kelv {

// The lock as it stands now. The watched form recomputes its caller whenever
// the PIN, the locks, the opened state or the active profile changes, so
// opening the lock shows the hidden items again at once.
[[nodiscard]] ParentalLock watchParentalLock(state::Ref& ref);
[[nodiscard]] ParentalLock readParentalLock(state::Container& container);

}  // namespace kelv
