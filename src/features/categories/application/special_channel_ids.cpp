/*
 * Resolves the channel ids behind a special live category. The favourites list comes from the
 * profile's channel favourites, and a custom group's list from its items, keeping channels only.
 * It returns no value for an id that is not special. The container variant reads the repository
 * and the active profile id once, then hands them to the explicit variant.
 */
#include "features/categories/application/special_channel_ids.h"

#include "domain/repositories/repository_providers.h"
#include "features/categories/domain/special_category_ids.h"
#include "features/profiles/application/active_profile.h"

namespace kelv {

QCoro::Task<std::optional<std::vector<std::string>>> resolveSpecialChannelIdsWith(
    std::shared_ptr<LibraryRepository> library, std::string profileId,
    std::optional<std::string> categoryId) {
  // No value, not an empty list, tells the caller to list the category the usual way.
  if (!SpecialCategoryIds::isSpecial(categoryId)) co_return std::nullopt;
  std::vector<std::string> ids;
  // With no active profile a special category is listed as empty.
  if (profileId.empty()) co_return ids;
  if (*categoryId == SpecialCategoryIds::kFavorites) {
    auto query = library->getFavorites(profileId, ContentType::channel);
    for (const Favorite& f : co_await std::move(query)) ids.push_back(f.ref.contentId);
    co_return ids;
  }
  // A special id that is not the favourites id starts with the group prefix, so groupIdOf has a
  // value to dereference here.
  auto query = library->getGroupItems(*SpecialCategoryIds::groupIdOf(categoryId));
  for (const ContentRef& ref : co_await std::move(query)) {
    // Group items can be of other content types, and only channels are kept.
    if (ref.type == ContentType::channel) ids.push_back(ref.contentId);
  }
  co_return ids;
}

QCoro::Task<std::optional<std::vector<std::string>>> resolveSpecialChannelIds(
    state::Container& container, std::optional<std::string> categoryId) {
  auto task = resolveSpecialChannelIdsWith(container.read(libraryRepositoryProvider),
                                           container.read(activeProfileIdProvider), std::move(categoryId));
  co_return co_await std::move(task);
}

}  // namespace kelv
