#pragma once

#include "core/state/providers.h"
#include "core/utils/utc_clock.h"
#include "domain/entities/epg.h"

#include <string>
#include <vector>

namespace kelv {

// The programmes of one guide channel id from three hours before to 24 hours
// after the moment the row first showed, by start; released when no row
// shows that id.
extern const state::Family<state::FutureProvider<std::vector<EpgProgram>>, std::string> rowProgramsProvider;

// The guide page's "now": where a newly opened page's window starts and where
// "Now" scrolls to.
extern const state::Provider<UtcClock> guideClockProvider;

}  // namespace kelv
