#pragma once

#include "domain/entities/channel.h"
#include "domain/entities/parental_control_settings.h"
#include "domain/entities/profile.h"
#include "domain/entities/vod.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kelv {

// Which channels, categories, movies, series and episodes the parental locks
// keep out of every page and out of the player. The locks apply while a PIN
// is set and not opened in this run, or while a kids profile is active
// whatever the PIN. A category lock names its kind and playlist.
class ParentalLock {
 public:
  ParentalLock(const ParentalControlSettings& settings, bool unlocked,
               const std::optional<Profile>& activeProfile);

  [[nodiscard]] bool engaged() const noexcept { return engaged_; }
  // Items without a category are never hidden by category locks.
  [[nodiscard]] bool hides(const Channel& channel) const;
  [[nodiscard]] bool hides(const VodItem& movie) const;
  [[nodiscard]] bool hides(const Series& series) const;
  // An episode goes with its series; without the series nothing hides it.
  [[nodiscard]] bool hidesEpisodeOf(const std::optional<Series>& series) const;
  [[nodiscard]] bool hides(const ContentCategory& category, CategoryKind kind) const;
  [[nodiscard]] bool hidesCategory(CategoryKind kind, const std::string& playlistId,
                                   const std::optional<std::string>& categoryId) const;
  // The (playlist id, category id) pairs of one kind hidden now; empty while
  // disengaged. Stored bare ids, which lock live categories in any playlist,
  // are not in this list.
  [[nodiscard]] std::vector<std::pair<std::string, std::string>> hiddenCategories(CategoryKind kind) const;
  // Those stored bare ids, of one kind, while engaged.
  [[nodiscard]] std::vector<std::string> hiddenInEveryPlaylist(CategoryKind kind) const;
  [[nodiscard]] std::vector<Channel> filter(std::vector<Channel> channels) const;
  // Channels locked one by one, whatever their category.
  [[nodiscard]] const std::set<std::string>& lockedChannelIds() const noexcept {
    return settings_.lockedChannelIds;
  }

 private:
  ParentalControlSettings settings_;
  bool engaged_;
};

}  // namespace kelv
