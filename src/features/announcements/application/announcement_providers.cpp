/*
 * Defines the announcement feature's providers. The source, notifier and push service are built by
 * their factories. The notified store and tap handler start empty and are set later; the audience
 * starts at the default audience.
 */
#include "features/announcements/application/announcement_providers.h"

namespace kelv {

const state::Provider<std::shared_ptr<AnnouncementSource>> announcementSourceProvider{
    "announcementSourceProvider", [](state::Ref&) -> std::shared_ptr<AnnouncementSource> {
      // A build with an empty panel base URL gets no source, which leaves the controller's
      // sourceAvailable false and its fetches skipped.
      if (std::string(build::kPanelBaseUrl).empty()) return nullptr;
      return std::make_shared<HttpAnnouncementSource>(build::kPanelBaseUrl, build::kPanelAccessToken);
    }};

const state::Provider<std::shared_ptr<SystemNotifier>> systemNotifierProvider{
    "systemNotifierProvider",
    [](state::Ref&) -> std::shared_ptr<SystemNotifier> { return std::make_shared<NoopSystemNotifier>(); }};

const state::StateProvider<std::shared_ptr<NotifiedStore>> notifiedStoreProvider{
    "notifiedStoreProvider", [](state::Ref&) { return std::shared_ptr<NotifiedStore>(); }};

const state::Provider<std::shared_ptr<PushService>> pushServiceProvider{
    "pushServiceProvider", [](state::Ref& ref) {
      auto service = std::make_shared<PushService>();
      // The push service is disposed together with its provider.
      ref.onDispose([service] { service->dispose(); });
      return service;
    }};

const state::StateProvider<std::function<void()>> notificationTapProvider{
    "notificationTapProvider", [](state::Ref&) { return std::function<void()>(); }};

const state::StateProvider<std::string> announcementAudienceProvider{
    "announcementAudienceProvider", [](state::Ref&) { return std::string(kDefaultAnnouncementAudience); }};

}  // namespace kelv
