/*
 * Writes the active profile's category preferences through the channel repository and then
 * invalidates the providers that read them. Each operation reads the active profile id first and
 * returns without writing when it is empty. Once the awaited save finishes, refresh(kind)
 * invalidates that kind's providers so the selectors reload.
 */
#include "features/categories/application/category_preferences.h"

#include "domain/repositories/repository_providers.h"
#include "features/categories/application/category_providers.h"
#include "features/profiles/application/active_profile.h"

namespace kelv {

// Reads the stored set, edits it and writes the whole set back. Hiding an id that is already
// hidden, or restoring one that is not, saves an unchanged set.
QCoro::Task<void> CategoryPreferences::editHidden(CategoryKind kind, std::string id, bool hide) {
  const std::string profileId = container_->read(activeProfileIdProvider);
  if (profileId.empty()) co_return;
  const auto repo = container_->read(channelRepositoryProvider);
  auto read = repo->getHiddenCategories(profileId, kind);
  auto hidden = co_await std::move(read);
  if (hide) {
    hidden.insert(std::move(id));
  } else {
    // erase takes id by reference here; in the hide branch it is moved into the set.
    hidden.erase(id);
  }
  auto save = repo->saveHiddenCategories(profileId, kind, std::move(hidden));
  co_await std::move(save);
  refresh(kind);
}

QCoro::Task<void> CategoryPreferences::hide(CategoryKind kind, std::string id) {
  return editHidden(kind, std::move(id), true);
}

QCoro::Task<void> CategoryPreferences::restore(CategoryKind kind, std::string id) {
  return editHidden(kind, std::move(id), false);
}

QCoro::Task<void> CategoryPreferences::restoreAll(CategoryKind kind) {
  const std::string profileId = container_->read(activeProfileIdProvider);
  if (profileId.empty()) co_return;
  const auto repo = container_->read(channelRepositoryProvider);
  // Saving an empty set makes every category of the kind visible again.
  auto save = repo->saveHiddenCategories(profileId, kind, {});
  co_await std::move(save);
  refresh(kind);
}

QCoro::Task<void> CategoryPreferences::setSortMode(CategoryKind kind, CategorySortMode mode) {
  const std::string profileId = container_->read(activeProfileIdProvider);
  if (profileId.empty()) co_return;
  const auto repo = container_->read(channelRepositoryProvider);
  auto save = repo->saveCategorySortMode(profileId, kind, mode);
  co_await std::move(save);
  refresh(kind);
}

QCoro::Task<void> CategoryPreferences::saveOrder(CategoryKind kind, std::vector<std::string> ids) {
  const std::string profileId = container_->read(activeProfileIdProvider);
  if (profileId.empty()) co_return;
  const auto repo = container_->read(channelRepositoryProvider);
  // The order is saved and awaited before the mode is switched to custom; refresh runs only after
  // both writes.
  auto saveIds = repo->saveCategoryOrder(profileId, kind, std::move(ids));
  co_await std::move(saveIds);
  auto saveMode = repo->saveCategorySortMode(profileId, kind, CategorySortMode::custom);
  co_await std::move(saveMode);
  refresh(kind);
}

// The browse provider is invalidated along with the two it combines. Counts do not depend on these
// preferences and are left alone.
void CategoryPreferences::refresh(CategoryKind kind) {
  container_->invalidate(categorySortModeProvider(kind));
  container_->invalidate(hiddenCategoriesProvider(kind));
  container_->invalidate(categoryBrowseProvider(kind));
}

// One instance per container, bound to the container the provider is read from.
const state::Provider<std::shared_ptr<CategoryPreferences>> categoryPreferencesProvider{
    "categoryPreferencesProvider",
    [](state::Ref& ref) { return std::make_shared<CategoryPreferences>(ref.container()); }};

}  // namespace kelv
