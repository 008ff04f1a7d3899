#pragma once

#include "domain/entities/channel.h"
#include "domain/entities/parental_control_settings.h"
#include "domain/entities/profile.h"

#include <optional>
#include <string>
#include <vector>

namespace kelv {

// Which channels and categories the parental locks keep out of the lists.
// The locks apply while a PIN is set and not opened in this run, or while a
// kids profile is active whatever the PIN.
class ParentalLock {
 public:
  ParentalLock(const ParentalControlSettings& settings, bool unlocked,
               const std::optional<Profile>& activeProfile);

  [[nodiscard]] bool engaged() const noexcept { return engaged_; }
  // A channel without a category id is never hidden by category locks.
  [[nodiscard]] bool hides(const Channel& channel) const;
  [[nodiscard]] bool hides(const ContentCategory& category) const;
  // Whether an item of this category is hidden; items without one never are.
  [[nodiscard]] bool hidesCategory(const std::optional<std::string>& categoryId) const;
  // The categories whose items are hidden now; empty while disengaged.
  [[nodiscard]] std::vector<std::string> hiddenCategoryIds() const;
  [[nodiscard]] std::vector<Channel> filter(std::vector<Channel> channels) const;

 private:
  ParentalControlSettings settings_;
  bool engaged_;
};

}  // namespace kelv
