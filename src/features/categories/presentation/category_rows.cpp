/*
 * Builds the category panel's rows and the selector button's text from one CategoryBrowse. The
 * rows follow a fixed order: the all row, matching specials, matching visible categories, then a
 * hidden header and, when expanded, hidden rows. Both functions use the favourites label in place
 * of the favourites entry's name.
 */
#include "features/categories/presentation/category_rows.h"

#include "core/utils/text_normalizer.h"
#include "features/categories/domain/category_ordering.h"
#include "features/categories/domain/special_category_ids.h"

namespace kelv {
namespace {

std::string displayName(const CategoryEntry& e, const std::string& favoritesLabel) {
  // Only the favourites entry takes the given label; other entries keep their stored name.
  return e.id && *e.id == SpecialCategoryIds::kFavorites ? favoritesLabel : e.name;
}

std::optional<std::int64_t> countOf(const CategoryBrowse& browse, const std::string& id) {
  // A category with no counts entry gets no count.
  const auto it = browse.counts.find(id);
  return it == browse.counts.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
}

}  // namespace

std::vector<CategoryPanelRow> buildCategoryRows(const CategoryBrowse& browse, const std::string& search,
                                                const std::optional<std::string>& selectedId,
                                                const std::string& allLabel,
                                                const std::string& favoritesLabel, bool showHidden) {
  const std::function<std::string(const ContentCategory&)> nameOfCategory = [](const ContentCategory& c) {
    return c.name;
  };
  const std::function<std::string(const CategoryEntry&)> nameOfEntry =
      [&favoritesLabel](const CategoryEntry& e) { return displayName(e, favoritesLabel); };
  // A query that normalises to empty counts as no search, just as filterCategories then returns
  // every item.
  const bool searching = !TextNormalizer::normalize(std::string_view(search)).empty();

  // Each row is filled in place (GCC 12 mishandles some moved aggregate
  // temporaries holding strings).
  std::vector<CategoryPanelRow> rows;
  const auto add = [&rows, &selectedId](CategoryPanelRow::Kind kind, const std::optional<std::string>& id,
                                        const std::string& name,
                                        std::optional<std::int64_t> count) -> CategoryPanelRow& {
    CategoryPanelRow& row = rows.emplace_back();
    row.kind = kind;
    row.entry.id = id;
    row.entry.name = name;
    row.entry.count = count;
    // Only entry rows can be ticked, and with no selection the all row is the ticked one.
    row.selected = kind == CategoryPanelRow::Kind::entry && id == selectedId;
    return row;
  };
  if (!searching) add(CategoryPanelRow::Kind::entry, std::nullopt, allLabel, browse.totalCount);
  for (const CategoryEntry& e : filterCategories(browse.specials, search, nameOfEntry)) {
    CategoryPanelRow& row = add(CategoryPanelRow::Kind::entry, e.id, displayName(e, favoritesLabel), e.count);
    row.entry.isSpecial = true;
    // Specials always carry an id, so dereferencing it here is fine.
    row.entry.icon = *e.id == SpecialCategoryIds::kFavorites ? "favorite" : "folder_special";
  }
  for (const auto& c : filterCategories(browse.visible, search, nameOfCategory)) {
    // Only provider categories can be hidden, not the all row or specials.
    add(CategoryPanelRow::Kind::entry, c.id, c.name, countOf(browse, c.id)).canHide = true;
  }
  // A search that matches only hidden categories still gives no rows at all, header included.
  if (rows.empty()) return rows;

  const auto hidden = filterCategories(browse.hidden, search, nameOfCategory);
  if (hidden.empty()) return rows;
  // The header's count is the number of hidden categories that match.
  add(CategoryPanelRow::Kind::hiddenHeader, std::nullopt, std::string(),
      static_cast<std::int64_t>(hidden.size()));
  // While collapsed, only the header is listed.
  if (!showHidden) return rows;
  for (const auto& c : hidden) add(CategoryPanelRow::Kind::hidden, c.id, c.name, countOf(browse, c.id));
  return rows;
}

SelectorText selectorText(const CategoryBrowse* browse, const std::optional<std::string>& selectedId,
                          const std::string& allLabel, const std::string& favoritesLabel) {
  // With no selection, the total shows only once the data has loaded.
  if (!selectedId) return {allLabel, browse ? std::optional<std::int64_t>(browse->totalCount) : std::nullopt};
  if (!browse) return {allLabel, std::nullopt};
  if (SpecialCategoryIds::isSpecial(selectedId)) {
    if (const auto* special = browse->specialById(selectedId)) {
      return {displayName(*special, favoritesLabel), special->count};
    }
    // A special that no longer exists shows as all, with no count.
    return {allLabel, std::nullopt};
  }
  const auto* category = browse->byId(selectedId);
  // The same goes for a selected category that is no longer visible or hidden.
  if (!category) return {allLabel, std::nullopt};
  return {category->name, countOf(*browse, category->id)};
}

}  // namespace kelv
