#include "core/lifetime/shutdown_steps.h"
#include "core/state/container.h"
#include "features/multiscreen/application/multi_screen_controller.h"

namespace kelv {
namespace {

const ShutdownStepRegistration kSteps{{
    // Only while the page is open: otherwise there is no tile to end.
    {QStringLiteral("dispose the multi-screen engines"), ShutdownStage::releaseEngines,
     [](state::Container& c) -> QCoro::Task<void> {
       if (c.exists(multiScreenControllerProvider)) {
         co_await c.notifier(multiScreenControllerProvider).disposeEngines();
       }
     }},
}};

}  // namespace
}  // namespace kelv
