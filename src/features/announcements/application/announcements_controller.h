#pragma once

#include "core/state/providers.h"
#include "core/utils/utc_clock.h"
#include "domain/entities/app_language.h"
#include "features/announcements/application/push_service.h"
#include "features/announcements/domain/announcement_source.h"
#include "features/announcements/domain/announcements_state.h"

#include <QCoroTask>
#include <QLocale>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>

namespace kelv {

// The app-wide holder of announcements: restores the last list and the read
// and popped-up ids from the settings table, fetches the list at start, every
// ten minutes and on demand, and keeps the system-notification state file.
class AnnouncementsController : public state::Notifier<AnnouncementsState> {
 public:
  static constexpr std::chrono::seconds kPollInterval{600};
  static constexpr std::size_t kMaxItems = 25;
  static constexpr std::size_t kMaxStoredIds = 150;
  static constexpr char kCacheKey[] = "announcements_cache";
  static constexpr char kReadKey[] = "announcements_read";
  static constexpr char kPoppedKey[] = "announcements_popped";

  // `systemLocale` names the operating system's locale ("nl_NL").
  explicit AnnouncementsController(state::Ref& ref, UtcClock clock = utcNow,
                                   QString systemLocale = QLocale::system().name());
  ~AnnouncementsController() override;

  // Once per process, after the first frame; later calls do nothing.
  QCoro::Task<void> start();
  // A call while a fetch runs returns at once. A failed fetch keeps the items.
  QCoro::Task<void> refresh();
  void markRead(std::int64_t id);
  void markPopped(std::int64_t id);
  void markAllRead();
  QCoro::Task<void> setNotificationsEnabled(bool enabled);

  [[nodiscard]] bool polling() const noexcept { return pollTimer_ && pollTimer_->isActive(); }
  // The language code sent to the server: the app language's, or the
  // system's for "system".
  [[nodiscard]] static std::string languageCode(AppLanguage language, const QString& systemLocale);

 private:
  QCoro::Task<void> setUp();
  void syncAudience();
  void notificationTapped();
  void onPushForeground(const PushMessage& message);
  void saveIds(const char* key, const std::set<std::int64_t>& ids);
  void publish(AnnouncementsState next) { setState(std::move(next)); }

  UtcClock clock_;
  QString systemLocale_;
  std::shared_ptr<AnnouncementSource> source_;
  bool started_ = false;
  bool pushDelivered_ = false;
  std::unique_ptr<QTimer> pollTimer_;
  state::Subscription audienceSubscription_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

extern const state::NotifierProvider<AnnouncementsController> announcementsProvider;

}  // namespace kelv
