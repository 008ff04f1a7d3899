/*
 * Reads and writes favourite marks for the profile that is active in the state container, using
 * the library repository read afresh on each call. Every method first reads the active profile id,
 * and when it is empty it stores nothing and returns false or nothing. The provider at the end
 * builds one controller over the container that the ref belongs to.
 */
#include "features/favorites/application/favorites_controller.h"

#include "domain/repositories/repository_providers.h"
#include "features/profiles/application/active_profile.h"

namespace kelv {

QCoro::Task<bool> FavoritesController::toggle(ContentRef ref) {
  const std::string profileId = container_->read(activeProfileIdProvider);
  if (profileId.empty()) co_return false;
  const auto library = container_->read(libraryRepositoryProvider);
  auto check = library->isFavorite(profileId, ref);
  // Whether to add or remove rests on this read, and the returned value is its inverse, not a
  // fresh read after the write.
  const bool was = co_await std::move(check);
  if (was) {
    auto remove = library->removeFavorite(profileId, ref);
    co_await std::move(remove);
  } else {
    auto add = library->addFavorite(profileId, ref);
    co_await std::move(add);
  }
  co_return !was;
}

QCoro::Task<void> FavoritesController::setFavorite(ContentRef ref, bool favorite) {
  const std::string profileId = container_->read(activeProfileIdProvider);
  if (profileId.empty()) co_return;
  const auto library = container_->read(libraryRepositoryProvider);
  auto write = favorite ? library->addFavorite(profileId, ref) : library->removeFavorite(profileId, ref);
  co_await std::move(write);
}

QCoro::Task<bool> FavoritesController::isFavorite(ContentRef ref) {
  const std::string profileId = container_->read(activeProfileIdProvider);
  if (profileId.empty()) co_return false;
  const auto library = container_->read(libraryRepositoryProvider);
  auto check = library->isFavorite(profileId, ref);
  co_return co_await std::move(check);
}

const state::Provider<std::shared_ptr<FavoritesController>> favoritesControllerProvider{
    "favoritesControllerProvider",
    [](state::Ref& ref) { return std::make_shared<FavoritesController>(ref.container()); }};

}  // namespace kelv
