// Announcement lists and house-ad feeds, as the servers send them.
#include "features/ads/data/house_ad_feed.h"
#include "features/announcements/domain/announcement.h"

#include <nlohmann/json.hpp>

using namespace kelv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto json = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
  if (json.is_discarded()) return 0;
  (void)Announcement::listFromJson(json);
  (void)HouseAdFeed::fromJson(json);
  return 0;
}
