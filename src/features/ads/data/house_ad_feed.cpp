/*
 * Parses the house ad feed from JSON and picks a creative per placement by weight. Parsing is
 * lenient: each creative needs a non-empty id and an http or https click address, while malformed
 * optional members are dropped or given defaults, so one bad entry never empties the whole feed.
 */
#include "features/ads/data/house_ad_feed.h"

#include "core/utils/lenient_number.h"

#include <QString>
#include <QUrl>

#include <cmath>
#include <stdexcept>

namespace kelv {
namespace {

using Json = nlohmann::ordered_json;

// A missing key returns a static null JSON, so absent members fail the callers' type checks just
// as wrong types do.
const Json& member(const Json& object, const char* key) {
  static const Json absent;
  const auto it = object.find(key);
  return it == object.end() ? absent : *it;
}

bool isWebAddress(const std::string& text) {
  const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The text as stored, when it is not blank.
std::optional<std::string> text(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const auto& stored = value.get_ref<const std::string&>();
  if (QString::fromStdString(stored).trimmed().isEmpty()) return std::nullopt;
  return stored;
}

std::int64_t weightOf(const Json& value) {
  if (!value.is_number()) return 1;
  const double number = value.get<double>();
  // Non-numbers, zero, negatives and NaN all weigh 1; a weight of 2.5 rounds to 3.
  if (!(number > 0)) return 1;
  return LenientNumber::truncate(std::round(number)).value_or(1);  // std::round: halves away from zero
}

}  // namespace

std::optional<HouseCreative> HouseCreative::fromJson(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  const Json& id = member(value, "id");
  const Json& clickUrl = member(value, "clickUrl");
  if (!id.is_string() || id.get_ref<const std::string&>().empty() || !clickUrl.is_string())
    return std::nullopt;
  if (!isWebAddress(clickUrl.get<std::string>())) return std::nullopt;
  HouseCreative creative;
  creative.id = id.get<std::string>();
  creative.clickUrl = clickUrl.get<std::string>();
  // Without a placements array the creative fits every placement through "*"; an array holding no
  // strings fits none.
  if (const Json& placements = member(value, "placements"); placements.is_array()) {
    for (const auto& name : placements) {
      if (name.is_string()) creative.placements.insert(name.get<std::string>());
    }
  } else {
    creative.placements = {"*"};
  }
  creative.title = text(member(value, "title"));
  creative.body = text(member(value, "body"));
  creative.cta = text(member(value, "cta"));
  creative.imageUrl = text(member(value, "imageUrl"));
  creative.weight = weightOf(member(value, "weight"));
  return creative;
}

bool HouseCreative::fits(AdPlacement placement) const {
  return placements.count("*") || placements.count(std::string(enumName(placement)));
}

HouseAdFeed HouseAdFeed::fromJson(const Json& value) {
  HouseAdFeed feed;
  if (!value.is_object()) return feed;
  const Json& creatives = member(value, "creatives");
  if (!creatives.is_array()) return feed;
  for (const auto& entry : creatives) {
    if (auto creative = HouseCreative::fromJson(entry)) feed.creatives.push_back(std::move(*creative));
  }
  return feed;
}

// Weighted draw: with weights 1 and 3, the total is 4 and a random 0.5 gives r = 2; subtracting 1
// leaves 1 and subtracting 3 leaves -2, so the second creative wins. The last candidate covers r
// never dropping below zero.
std::optional<HouseCreative> HouseAdFeed::pick(AdPlacement placement, const UnitRandom& random) const {
  std::vector<const HouseCreative*> candidates;
  double total = 0;
  for (const auto& creative : creatives) {
    if (!creative.fits(placement)) continue;
    candidates.push_back(&creative);
    total += double(creative.weight);
  }
  if (candidates.empty()) return std::nullopt;
  if (total <= 0) throw std::domain_error("every house creative for the placement weighs 0");
  double r = random() * total;
  for (const auto* candidate : candidates) {
    r -= double(candidate->weight);
    if (r < 0) return *candidate;
  }
  return *candidates.back();
}

}  // namespace kelv
