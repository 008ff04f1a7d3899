#pragma once

#include "core/state/providers.h"
#include "domain/entities/library.h"

#include <QCoroTask>

#include <memory>

namespace kelv {

// The one place that marks and unmarks favourites of the active profile.
// Callers refresh their own views from the answer.
class FavoritesController {
 public:
  explicit FavoritesController(state::Container& container) : container_(&container) {}

  // The state after the call (true: now a favourite); false and nothing
  // stored without an active profile.
  QCoro::Task<bool> toggle(ContentRef ref);
  QCoro::Task<bool> isFavorite(ContentRef ref);
  // Marks or unmarks; idempotent, so a view may show the new state before
  // the write lands. Nothing is stored without an active profile.
  QCoro::Task<void> setFavorite(ContentRef ref, bool favorite);

 private:
  state::Container* container_;
};

extern const state::Provider<std::shared_ptr<FavoritesController>> favoritesControllerProvider;

}  // namespace kelv
