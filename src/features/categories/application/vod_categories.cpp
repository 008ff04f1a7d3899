#include "features/categories/application/vod_categories.h"

#include "app/providers_repos.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/settings/application/parental_control_controller.h"

namespace kelv {
namespace {

QCoro::Task<std::vector<ContentCategory>> loadLocked(state::Ref& ref, CategoryKind kind) {
  ref.watch(playlistsProvider);
  const ParentalControlSettings settings = ref.watch(parentalControlProvider);
  const bool unlocked = ref.watch(parentalUnlockedProvider);
  const auto repository = ref.read(channelRepositoryProvider);
  auto query = repository->getCategories(kind);
  auto categories = co_await std::move(query);
  if (settings.enabled() && !unlocked) {
    std::erase_if(categories, [&settings](const ContentCategory& c) {
      return settings.lockedCategoryIds.contains(c.id);
    });
  }
  co_return categories;
}

}  // namespace

QCoro::Task<std::vector<ContentCategory>> loadMovieCategories(state::Ref& ref) {
  return loadLocked(ref, CategoryKind::vod);
}

QCoro::Task<std::vector<ContentCategory>> loadSeriesCategories(state::Ref& ref) {
  return loadLocked(ref, CategoryKind::series);
}

}  // namespace kelv
