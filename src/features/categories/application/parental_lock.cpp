/*
 * Decides what a parental lock hides, from the settings, whether they were unlocked and the active
 * profile. The lock is engaged when enabled settings are not unlocked, or whenever the active
 * profile is a kids profile. Every query reports that nothing is hidden while the lock is not
 * engaged.
 */
#include "features/categories/application/parental_lock.h"

#include <algorithm>

namespace kelv {

ParentalLock::ParentalLock(const ParentalControlSettings& settings, bool unlocked,
                           const std::optional<Profile>& activeProfile)
    : settings_(settings),
      engaged_((settings.enabled() && !unlocked) || (activeProfile && activeProfile->isKids)) {}

bool ParentalLock::hides(const Channel& channel) const {
  if (!engaged_) return false;
  if (settings_.lockedChannelIds.count(channel.id)) return true;
  // A channel without a category is hidden only by its own id.
  return channel.categoryId && settings_.lockedCategoryIds.count(*channel.categoryId);
}

bool ParentalLock::hides(const ContentCategory& category) const {
  return engaged_ && settings_.lockedCategoryIds.count(category.id);
}

bool ParentalLock::hidesCategory(const std::optional<std::string>& categoryId) const {
  return engaged_ && categoryId && settings_.lockedCategoryIds.count(*categoryId);
}

std::vector<std::string> ParentalLock::hiddenCategoryIds() const {
  if (!engaged_) return {};
  return {settings_.lockedCategoryIds.begin(), settings_.lockedCategoryIds.end()};
}

std::vector<Channel> ParentalLock::filter(std::vector<Channel> channels) const {
  if (!engaged_) return channels;
  // Applies the same rule as hides(channel): the channel's id, or its category's id, is locked.
  std::erase_if(channels, [this](const Channel& c) { return hides(c); });
  return channels;
}

}  // namespace kelv
