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
inline const state::Provider<std::shared_ptr<AnnouncementSource>> announcementSourceProvider{
    "announcementSourceProvider", [](state::Ref&) -> std::shared_ptr<AnnouncementSource> {
      if (std::string(build::kPanelBaseUrl).empty()) return nullptr;
      return std::make_shared<HttpAnnouncementSource>(build::kPanelBaseUrl, build::kPanelAccessToken);
    }};

inline const state::Provider<std::shared_ptr<SystemNotifier>> systemNotifierProvider{
    "systemNotifierProvider",
    [](state::Ref&) -> std::shared_ptr<SystemNotifier> { return std::make_shared<NoopSystemNotifier>(); }};

// None until the announcements controller starts.
inline const state::StateProvider<std::shared_ptr<NotifiedStore>> notifiedStoreProvider{
    "notifiedStoreProvider", [](state::Ref&) { return std::shared_ptr<NotifiedStore>(); }};

inline const state::Provider<std::shared_ptr<PushService>> pushServiceProvider{
    "pushServiceProvider", [](state::Ref& ref) {
      auto service = std::make_shared<PushService>();
      ref.onDispose([service] { service->dispose(); });
      return service;
    }};

// Run when the user taps a system notification; the popup host sets it.
inline const state::StateProvider<std::function<void()>> notificationTapProvider{
    "notificationTapProvider", [](state::Ref&) { return std::function<void()>(); }};

// The audience group this installation reports to the panel server ("tier").
inline const state::StateProvider<std::string> announcementAudienceProvider{
    "announcementAudienceProvider", [](state::Ref&) { return std::string(kDefaultAnnouncementAudience); }};

}  // namespace kelv
