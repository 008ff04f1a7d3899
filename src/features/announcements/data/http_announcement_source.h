#pragma once

#include "features/announcements/domain/announcement_source.h"

#include <QUrl>

#include <chrono>
#include <set>
#include <string>

namespace kelv {

// Fetches the announcement list from the maker's panel server. A failed
// fetch gives none and is logged once per kind of failure until one succeeds.
class HttpAnnouncementSource final : public AnnouncementSource {
 public:
  static constexpr std::chrono::milliseconds kConnectTimeout{8'000};
  // From sending the request to the response head; also the longest silence
  // while the body arrives.
  static constexpr std::chrono::milliseconds kHeadTimeout{12'000};
  static constexpr qint64 kMaxBodyBytes = qint64(4) * 1024 * 1024;

  HttpAnnouncementSource(std::string baseUrl, std::string accessToken)
      : baseUrl_(std::move(baseUrl)), accessToken_(std::move(accessToken)) {}

  QCoro::Task<std::optional<std::vector<Announcement>>> fetch(std::string deviceId, std::string lang,
                                                              std::string tier) override;

 private:
  QCoro::Task<std::vector<Announcement>> fetchOrThrow(QUrl url);

  std::string baseUrl_;
  std::string accessToken_;
  std::set<QString> reported_;
};

}  // namespace kelv
