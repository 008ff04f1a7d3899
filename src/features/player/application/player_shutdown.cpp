/*
 * Registers two quit steps for the playback session: its position is saved in the save-state
 * stage, and its engine is disposed in the engine-release stage.
 */
#include "core/lifetime/shutdown_steps.h"
#include "core/state/container.h"
#include "features/player/application/player_session_controller.h"

namespace kelv {
namespace {

// Each step looks up the session in the container at the moment it runs.
const ShutdownStepRegistration kSteps{{
    {QStringLiteral("save the playing position"), ShutdownStage::saveState,
     [](state::Container& c) -> QCoro::Task<void> {
       co_await c.notifier(playerSessionProvider).flushPosition();
     }},
    {QStringLiteral("dispose the player's engine"), ShutdownStage::releaseEngines,
     [](state::Container& c) -> QCoro::Task<void> {
       co_await c.notifier(playerSessionProvider).disposeEngine();
     }},
}};

}  // namespace
}  // namespace kelv
