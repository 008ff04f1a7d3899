#pragma once

#include "features/announcements/application/system_notifier.h"
#include "features/announcements/data/notified_store.h"
#include "features/announcements/domain/announcement_source.h"

#include <QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace kelv {

// Shows system notifications for new announcements; returns how many. This
// platform shows none: it only prepares the notifier when switched on.
QCoro::Task<int> pollAndNotify(SystemNotifier& notifier, AnnouncementSource* source,
                               const NotifiedStore& store,
                               std::optional<std::vector<Announcement>> alreadyFetched = std::nullopt);

// Schedules or cancels the background poll job; no scheduler exists here.
QCoro::Task<void> configureBackgroundPoll(bool enabled);

// The background poll job's body: never fails, reports success.
QCoro::Task<bool> announcementsBackgroundTask(std::string baseUrl, std::string accessToken,
                                              QString statePath);

}  // namespace kelv
