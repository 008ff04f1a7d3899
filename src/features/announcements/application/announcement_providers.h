#pragma once

#include "build_settings.h"
#include "core/state/providers.h"
#include "features/announcements/application/push_service.h"
#include "features/announcements/application/system_notifier.h"
#include "features/announcements/data/http_announcement_source.h"
#include "features/announcements/data/notified_store.h"

#include <functional>
#include <memory>
#include <string>

namespace kelv {

// None when the build names no panel server: then nothing is fetched.
extern const state::Provider<std::shared_ptr<AnnouncementSource>> announcementSourceProvider;

extern const state::Provider<std::shared_ptr<SystemNotifier>> systemNotifierProvider;

// None until the announcements controller starts.
extern const state::StateProvider<std::shared_ptr<NotifiedStore>> notifiedStoreProvider;

extern const state::Provider<std::shared_ptr<PushService>> pushServiceProvider;

// Run when the user taps a system notification; the popup host sets it.
extern const state::StateProvider<std::function<void()>> notificationTapProvider;

// The audience group this installation reports to the panel server ("tier").
extern const state::StateProvider<std::string> announcementAudienceProvider;

}  // namespace kelv
