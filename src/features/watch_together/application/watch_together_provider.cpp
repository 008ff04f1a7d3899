/*
 * Defines the process-wide provider, which builds the controller from the build-time server
 * address and an engine source that looks up the player session's service on each call.
 */
#include "features/watch_together/application/watch_together_provider.h"

namespace kelv {

const state::NotifierProvider<WatchTogetherController> watchTogetherProvider{
    "watchTogetherProvider", [](state::Ref& ref) {
      auto& container = ref.container();
      return std::make_unique<WatchTogetherController>(
          ref, QString::fromUtf8(build::kWatchTogetherUrl), [&container]() -> MediaPlayerService& {
            return container.notifier(playerSessionProvider).service();
          });
    }};

}  // namespace kelv
