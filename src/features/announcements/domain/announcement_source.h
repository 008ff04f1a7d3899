#pragma once

#include "features/announcements/domain/announcement.h"

#include <QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace kelv {

// Where the current announcements come from.
class AnnouncementSource {
 public:
  virtual ~AnnouncementSource() = default;
  // Newest first, or none when fetching failed for any reason; never throws.
  virtual QCoro::Task<std::optional<std::vector<Announcement>>> fetch(std::string deviceId, std::string lang,
                                                                      std::string tier) = 0;
};

}  // namespace kelv
