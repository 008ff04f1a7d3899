#pragma once

#include "features/ads/domain/ad_placement.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kelv {

// One of the app's own ad cards.
struct HouseCreative {
  std::string id;
  std::string clickUrl;              // absolute http or https
  std::set<std::string> placements;  // placement names; "*" is every placement
  std::optional<std::string> title;
  std::optional<std::string> body;
  std::optional<std::string> cta;
  std::optional<std::string> imageUrl;
  std::int64_t weight = 1;  // relative chance of being picked

  [[nodiscard]] static std::optional<HouseCreative> fromJson(const nlohmann::ordered_json& value);
  [[nodiscard]] bool fits(AdPlacement placement) const;
  bool operator==(const HouseCreative&) const = default;
};

// Uniform in [0, 1).
using UnitRandom = std::function<double()>;

struct HouseAdFeed {
  std::vector<HouseCreative> creatives;

  // The creatives that parse, in order; any other shape is an empty feed.
  [[nodiscard]] static HouseAdFeed fromJson(const nlohmann::ordered_json& value);
  // A weighted draw among the creatives meant for the placement; none
  // without a candidate. Throws std::domain_error when every candidate weighs 0.
  [[nodiscard]] std::optional<HouseCreative> pick(AdPlacement placement, const UnitRandom& random) const;
};

}  // namespace kelv
