#pragma once

#include "features/categories/domain/category_browse.h"

#include <optional>
#include <string>
#include <vector>

namespace kelv {

// One row of the category panel's list.
struct CategoryPanelRow {
  enum class Kind { entry, hiddenHeader, hidden };
  Kind kind = Kind::entry;
  CategoryEntry entry = {};
  bool selected = false;
  bool canHide = false;

  friend bool operator==(const CategoryPanelRow&, const CategoryPanelRow&) = default;
};

// The panel's rows for a search text: the all row (only without a search),
// the matching specials, the matching visible categories, then the hidden
// section when hidden categories match. `favoritesLabel` names the
// favourites entry. No entries at all gives no rows (the view says why).
[[nodiscard]] std::vector<CategoryPanelRow> buildCategoryRows(
    const CategoryBrowse& browse, const std::string& search, const std::optional<std::string>& selectedId,
    const std::string& allLabel, const std::string& favoritesLabel, bool showHidden);

// The selector button's label and count for the current selection; the
// all-label and total when nothing (or something gone) is selected.
struct SelectorText {
  std::string label;
  std::optional<std::int64_t> count;
};
[[nodiscard]] SelectorText selectorText(const CategoryBrowse* browse,
                                        const std::optional<std::string>& selectedId,
                                        const std::string& allLabel, const std::string& favoritesLabel);

}  // namespace kelv
