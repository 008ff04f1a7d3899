/*
 * A snapshot of the parental control settings plus a flag for whether the lock is engaged; it
 * answers, item by item, whether something is hidden. The lock is engaged when control is enabled
 * and not unlocked, or whenever the active profile is a kids profile, so unlocking does not lift
 * it there. Live items are checked against locked channel ids, category ids locked in every
 * playlist, and per-playlist categories. Movies and series are checked only against per-playlist
 * categories.
 */
#include "features/profiles/domain/parental_lock.h"

#include <algorithm>

namespace kelv {

ParentalLock::ParentalLock(const ParentalControlSettings& settings, bool unlocked,
                           const std::optional<Profile>& activeProfile)
    : settings_(settings),
      engaged_((settings.enabled() && !unlocked) || (activeProfile && activeProfile->isKids)) {}

bool ParentalLock::hidesCategory(CategoryKind kind, const std::string& playlistId,
                                 const std::optional<std::string>& categoryId) const {
  // An item without a category is never hidden by a category lock.
  if (!engaged_ || !categoryId) return false;
  // lockedCategoryIds apply only to live, in every playlist: locking id "5" hides live category 5
  // of every source.
  if (kind == CategoryKind::live && settings_.lockedCategoryIds.count(*categoryId)) return true;
  return settings_.lockedCategories.count({kind, playlistId, *categoryId}) != 0;
}

bool ParentalLock::hides(const Channel& channel) const {
  if (!engaged_) return false;
  // A locked channel is hidden even when its category is not.
  if (settings_.lockedChannelIds.count(channel.id)) return true;
  return hidesCategory(CategoryKind::live, channel.playlistId, channel.categoryId);
}

bool ParentalLock::hides(const VodItem& movie) const {
  return hidesCategory(CategoryKind::vod, movie.playlistId, movie.categoryId);
}

bool ParentalLock::hides(const Series& series) const {
  return hidesCategory(CategoryKind::series, series.playlistId, series.categoryId);
}

bool ParentalLock::hidesEpisodeOf(const std::optional<Series>& series) const {
  // An absent series hides nothing.
  return series && hides(*series);
}

bool ParentalLock::hides(const ContentCategory& category, CategoryKind kind) const {
  return hidesCategory(kind, category.playlistId, category.id);
}

std::vector<std::pair<std::string, std::string>> ParentalLock::hiddenCategories(CategoryKind kind) const {
  std::vector<std::pair<std::string, std::string>> out;
  if (!engaged_) return out;
  for (const LockedCategory& c : settings_.lockedCategories) {
    // Only entries of the requested kind are listed; the list is empty when the lock is not
    // engaged.
    if (c.kind == kind) out.emplace_back(c.playlistId, c.categoryId);
  }
  return out;
}

std::vector<std::string> ParentalLock::hiddenInEveryPlaylist(CategoryKind kind) const {
  // Only live categories can be locked in every playlist, so the other kinds get an empty list.
  if (!engaged_ || kind != CategoryKind::live) return {};
  return {settings_.lockedCategoryIds.begin(), settings_.lockedCategoryIds.end()};
}

std::vector<Channel> ParentalLock::filter(std::vector<Channel> channels) const {
  if (!engaged_) return channels;
  // The vector was taken by value, so hidden channels are erased in place and the copy is
  // returned.
  std::erase_if(channels, [this](const Channel& c) { return hides(c); });
  return channels;
}

}  // namespace kelv
