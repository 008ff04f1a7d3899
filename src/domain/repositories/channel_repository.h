#pragma once

#include "domain/entities/channel.h"
#include "domain/entities/page.h"

#include <QCoroTask>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kelv {

// The live catalogue's read side and each profile's category preferences.
class ChannelRepository {
 public:
  virtual ~ChannelRepository() = default;

  // Visible channels of all playlists: pinned first, then by number and name;
  // with a profile, its saved manual order rearranges the page.
  virtual QCoro::Task<std::vector<Channel>> getChannels(Page page, std::optional<std::string> categoryId = {},
                                                        std::optional<std::string> profileId = {}) = 0;
  // In the order of `ids`; unknown ids are skipped, repeated ids repeat.
  virtual QCoro::Task<std::vector<Channel>> getChannelsByIds(std::vector<std::string> ids) = 0;
  virtual QCoro::Task<std::optional<Channel>> getByNumber(std::int64_t number) = 0;
  virtual QCoro::Task<std::vector<ContentCategory>> getCategories(CategoryKind kind) = 0;
  // Category id ("" for none) to item count.
  virtual QCoro::Task<std::map<std::string, std::int64_t>> countByCategory(CategoryKind kind) = 0;
  // The item count of each (playlist id, category id) asked for; live leaves
  // out the hidden channels.
  virtual QCoro::Task<std::vector<std::int64_t>> countInCategories(
      CategoryKind kind, std::vector<std::pair<std::string, std::string>> categories) = 0;

  virtual QCoro::Task<std::vector<std::string>> getChannelOrder(std::string profileId, std::string scope) = 0;
  virtual QCoro::Task<std::vector<std::string>> getCategoryOrder(std::string profileId,
                                                                 CategoryKind kind) = 0;
  virtual QCoro::Task<void> saveCategoryOrder(std::string profileId, CategoryKind kind,
                                              std::vector<std::string> categoryIds) = 0;
  virtual QCoro::Task<std::set<std::string>> getHiddenCategories(std::string profileId,
                                                                 CategoryKind kind) = 0;
  virtual QCoro::Task<void> saveHiddenCategories(std::string profileId, CategoryKind kind,
                                                 std::set<std::string> categoryIds) = 0;
  virtual QCoro::Task<CategorySortMode> getCategorySortMode(std::string profileId, CategoryKind kind) = 0;
  virtual QCoro::Task<void> saveCategorySortMode(std::string profileId, CategoryKind kind,
                                                 CategorySortMode mode) = 0;

  virtual QCoro::Task<void> setHidden(std::string channelId, bool hidden) = 0;
  virtual QCoro::Task<void> setPinned(std::string channelId, bool pinned) = 0;
};

}  // namespace kelv
