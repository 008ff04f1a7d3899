#pragma once

#include "build_settings.h"
#include "features/player/application/player_session_controller.h"
#include "features/watch_together/application/watch_together_controller.h"

namespace kelv {

// Kept for the whole process; the room server is a build setting.
inline const state::NotifierProvider<WatchTogetherController> watchTogetherProvider{
    "watchTogetherProvider", [](state::Ref& ref) {
      auto& container = ref.container();
      return std::make_unique<WatchTogetherController>(
          ref, QString::fromUtf8(build::kWatchTogetherUrl), [&container]() -> MediaPlayerService& {
            return container.notifier(playerSessionProvider).service();
          });
    }};

}  // namespace kelv
