/*
 * Declares the SQLite-backed ChannelRepository, which holds only a shared AppDatabase.
 * channelScope, channelPageSql and applyManualOrder are public statics, so they can be used
 * without a database. loadList and saveList stay private and carry every per-profile preference as
 * a list of strings under one scope key.
 */
#pragma once

#include "data/datasources/local/app_database.h"
#include "domain/repositories/channel_repository.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>

namespace kelv {

class ChannelRepositoryImpl final : public ChannelRepository {
 public:
  // The database is shared, and the repository keeps it alive for as long as it exists.
  explicit ChannelRepositoryImpl(std::shared_ptr<AppDatabase> db) : db_(std::move(db)) {}

  QCoro::Task<std::vector<Channel>> getChannels(Page page, std::optional<std::string> categoryId,
                                                std::optional<std::string> profileId) override;
  QCoro::Task<std::vector<Channel>> getChannelsByIds(std::vector<std::string> ids) override;
  QCoro::Task<std::optional<Channel>> getByNumber(std::int64_t number) override;
  QCoro::Task<std::vector<ContentCategory>> getCategories(CategoryKind kind) override;
  QCoro::Task<std::map<std::string, std::int64_t>> countByCategory(CategoryKind kind) override;
  QCoro::Task<std::vector<std::int64_t>> countInCategories(
      CategoryKind kind, std::vector<std::pair<std::string, std::string>> categories) override;

  QCoro::Task<std::vector<std::string>> getChannelOrder(std::string profileId, std::string scope) override;
  QCoro::Task<std::vector<std::string>> getCategoryOrder(std::string profileId, CategoryKind kind) override;
  QCoro::Task<void> saveCategoryOrder(std::string profileId, CategoryKind kind,
                                      std::vector<std::string> categoryIds) override;
  QCoro::Task<std::set<std::string>> getHiddenCategories(std::string profileId, CategoryKind kind) override;
  QCoro::Task<void> saveHiddenCategories(std::string profileId, CategoryKind kind,
                                         std::set<std::string> categoryIds) override;
  QCoro::Task<CategorySortMode> getCategorySortMode(std::string profileId, CategoryKind kind) override;
  QCoro::Task<void> saveCategorySortMode(std::string profileId, CategoryKind kind,
                                         CategorySortMode mode) override;

  QCoro::Task<void> setHidden(std::string channelId, bool hidden) override;
  QCoro::Task<void> setPinned(std::string channelId, bool pinned) override;

  // Items named in `orderedIds` first, in that order (an id listed twice
  // counts at its last place), then the rest in their given order.
  template <class T, class IdOf>
  [[nodiscard]] static std::vector<T> applyManualOrder(const std::vector<T>& items,
                                                       const std::vector<std::string>& orderedIds,
                                                       IdOf idOf) {
    // An id's position is its last index, since later entries overwrite earlier ones. With items
    // [a, b, c] and order [c, a], the result is c, a, b. With order [b, a, b], a gets 1 and b gets
    // 2, so a comes first. Ordered ids that match no item are ignored.
    std::unordered_map<std::string, std::size_t> position;
    for (std::size_t i = 0; i < orderedIds.size(); ++i) position[orderedIds[i]] = i;
    // These pointers point into items, which outlives the call, so they stay valid until out has
    // been filled.
    std::vector<std::pair<std::size_t, const T*>> listed;
    std::vector<T> out;
    out.reserve(items.size());
    std::vector<const T*> rest;
    for (const T& item : items) {
      if (auto it = position.find(idOf(item)); it != position.end()) {
        listed.emplace_back(it->second, &item);
      } else {
        rest.push_back(&item);
      }
    }
    // A stable sort keeps items that share one id, and so one position, in their input order.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [pos, item] : listed) out.push_back(*item);
    for (const T* item : rest) out.push_back(*item);
    return out;
  }

  // The scope of a manual channel order: one category, or all channels.
  [[nodiscard]] static std::string channelScope(const std::optional<std::string>& categoryId);
  // The statement of a channel page, with or without a category (its plan is tested).
  [[nodiscard]] static std::string channelPageSql(bool byCategory);

 private:
  [[nodiscard]] static std::vector<std::string> loadList(SQLite::Database& conn, const std::string& profileId,
                                                         const std::string& scope);
  // Serializes ids as a JSON array and upserts it under the given scope.
  QCoro::Task<void> saveList(std::string profileId, std::string scope, std::vector<std::string> ids);

  std::shared_ptr<AppDatabase> db_;
};

}  // namespace kelv
