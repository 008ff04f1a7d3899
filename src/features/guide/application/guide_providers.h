#pragma once

#include "core/state/providers.h"
#include "domain/entities/epg.h"

#include <string>
#include <vector>

namespace kelv {

// The programmes of one guide channel id from three hours before to 24 hours
// after the moment the row first showed, by start; released when no row
// shows that id.
extern const state::Family<state::FutureProvider<std::vector<EpgProgram>>, std::string> rowProgramsProvider;

}  // namespace kelv
