#pragma once

#include "core/state/providers.h"
#include "domain/entities/channel.h"

#include <QCoroTask>

#include <memory>
#include <string>
#include <vector>

namespace kelv {

// Changes the active profile's category preferences (sort mode, custom
// order, hidden set) and makes every open selector recompute. Without an
// active profile every operation does nothing.
class CategoryPreferences {
 public:
  explicit CategoryPreferences(state::Container& container) : container_(&container) {}

  QCoro::Task<void> hide(CategoryKind kind, std::string id);
  QCoro::Task<void> restore(CategoryKind kind, std::string id);
  QCoro::Task<void> restoreAll(CategoryKind kind);
  QCoro::Task<void> setSortMode(CategoryKind kind, CategorySortMode mode);
  // Saves the order, then switches to the custom mode.
  QCoro::Task<void> saveOrder(CategoryKind kind, std::vector<std::string> ids);

 private:
  QCoro::Task<void> editHidden(CategoryKind kind, std::string id, bool hide);
  void refresh(CategoryKind kind);

  state::Container* container_;
};

extern const state::Provider<std::shared_ptr<CategoryPreferences>> categoryPreferencesProvider;

}  // namespace kelv
