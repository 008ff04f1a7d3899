/*
 * Gives the announcement poll entry points minimal bodies. The poll prepares the notifier only
 * when the store reports notifications enabled and always reports zero shown. Background-poll
 * configuration does nothing. The background task builds its own notifier, HTTP source and store,
 * runs the poll, and logs any exception.
 */
#include "features/announcements/application/announcement_poll.h"

#include "core/async/detach.h"
#include "core/logging/app_logger.h"
#include "features/announcements/announcements_log.h"
#include "features/announcements/data/http_announcement_source.h"

namespace kelv {

QCoro::Task<int> pollAndNotify(SystemNotifier& notifier, AnnouncementSource*, const NotifiedStore& store,
                               std::optional<std::vector<Announcement>>) {
  // prepare runs detached, so the poll returns before it finishes.
  if (store.read().enabled) detach(notifier.prepare(), lcAnnouncements());
  co_return 0;
}

QCoro::Task<void> configureBackgroundPoll(bool) { co_return; }

QCoro::Task<bool> announcementsBackgroundTask(std::string baseUrl, std::string accessToken,
                                              QString statePath) {
  try {
    LocalSystemNotifier notifier;
    auto initialized = notifier.initialize({});
    co_await std::move(initialized);
    HttpAnnouncementSource source(std::move(baseUrl), std::move(accessToken));
    const NotifiedStore store(std::move(statePath));
    auto poll = pollAndNotify(notifier, &source, store);
    co_await std::move(poll);
  } catch (...) {
    // The scheduler would only retry; the diagnostics page is where a failure can be seen.
    AppLogger::instance().warning(lcAnnouncements(), QStringLiteral("background poll failed"),
                                  std::current_exception());
  }
  // Reached after a logged failure too, so the job always reports success.
  co_return true;
}

}  // namespace kelv
