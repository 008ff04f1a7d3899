/*
 * Tests the pure category logic: ordering under each sort mode with a saved order, accent- and
 * case-folded alphabetical order and search, recognising the special favourites and group ids, and
 * turning a CategoryBrowse into the panel's rows and the selector's label. The row and selector
 * tests share one sample browse whose counts and specials are fixed, so the expected row positions
 * and counts can be traced from it. A trailing message on each table-driven check names the
 * failing case.
 */
#include "features/categories/domain/category_ordering.h"
#include "features/categories/domain/special_category_ids.h"
#include "features/categories/presentation/category_rows.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

// Each category gets the same string as id and name, so the expected lists can be written as ids.
std::vector<ContentCategory> cats(std::initializer_list<const char*> names) {
  std::vector<ContentCategory> out;
  for (const char* n : names) out.push_back({n, n});
  return out;
}

std::vector<std::string> idsOf(const std::vector<ContentCategory>& list) {
  std::vector<std::string> out;
  for (const auto& c : list) out.push_back(c.id);
  return out;
}

using Ids = std::vector<std::string>;

// Provider order is b, a, c. Custom mode puts saved ids first and the rest after in provider
// order; in the last case "a" occurs twice, and its later place wins, giving c, a, then the
// unsaved b.
TEST(OrderCategoriesTest, ModesAndSavedOrders) {
  struct Case {
    const char* what;
    CategorySortMode mode;
    Ids saved;
    Ids expected;
  } cases[] = {
      {"provider keeps order", CategorySortMode::provider, {"c", "a"}, {"b", "a", "c"}},
      {"custom without saved order keeps provider order", CategorySortMode::custom, {}, {"b", "a", "c"}},
      {"unsaved ids come last", CategorySortMode::custom, {"c", "a"}, {"c", "a", "b"}},
      {"a repeated id takes its later place", CategorySortMode::custom, {"a", "c", "a"}, {"c", "a", "b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(idsOf(orderCategories(cats({"b", "a", "c"}), c.saved, c.mode)), c.expected) << c.what;
  }
}

// Folding makes "documentaries", "Émissions" and "Films" sort as d, e, f despite the capital F and
// the accent; for the German names only the ends are checked, so "Straße" and "Strasse" may come
// in either order.
TEST(OrderCategoriesTest, AlphabeticalFoldsAccentsAndCase) {
  std::vector<ContentCategory> list{{"f", "Films"}, {"e", "Émissions"}, {"d", "documentaries"}};
  EXPECT_EQ(idsOf(orderCategories(list, {}, CategorySortMode::alphabetical)), (Ids{"d", "e", "f"}));
  std::vector<ContentCategory> german{{"z", "Zeit"}, {"s1", "Straße"}, {"a", "Alt"}, {"s2", "Strasse"}};
  const auto ordered = idsOf(orderCategories(german, {}, CategorySortMode::alphabetical));
  EXPECT_EQ(ordered.front(), "a");
  EXPECT_EQ(ordered.back(), "z");
}

// A whitespace-only query keeps every category; otherwise the query is trimmed and matched as a
// folded substring, so "educ" finds "Éducation" and " SPORT " finds "Sport HD".
TEST(FilterCategoriesTest, MatchesNormalisedSubstrings) {
  const std::function<std::string(const ContentCategory&)> name = [](const ContentCategory& c) {
    return c.name;
  };
  const std::vector<ContentCategory> list{{"1", "Sport HD"}, {"2", "Éducation"}, {"3", "News"}};
  EXPECT_EQ(filterCategories(list, "  ", name).size(), 3u);
  EXPECT_EQ(idsOf(filterCategories(list, "educ", name)), (Ids{"2"}));
  EXPECT_EQ(idsOf(filterCategories(list, " SPORT ", name)), (Ids{"1"}));
}

TEST(SpecialCategoryIdsTest, RecognisesFavouritesAndGroups) {
  EXPECT_FALSE(SpecialCategoryIds::isSpecial(std::nullopt));
  EXPECT_FALSE(SpecialCategoryIds::isSpecial(std::string("news")));
  EXPECT_TRUE(SpecialCategoryIds::isSpecial(std::string("special:favorites")));
  // Any "group:" prefix counts as special even with nothing after it, and groupIdOf then yields an
  // empty id rather than none; non-group specials yield nullopt.
  EXPECT_TRUE(SpecialCategoryIds::isSpecial(std::string("group:")));
  EXPECT_EQ(SpecialCategoryIds::groupIdOf(std::string("group:")), std::string());
  EXPECT_EQ(SpecialCategoryIds::groupIdOf(std::string("group:g1")), std::string("g1"));
  EXPECT_EQ(SpecialCategoryIds::groupIdOf(std::string("special:favorites")), std::nullopt);
}

// The empty-string count is for uncategorised items; totalCount 10 is 4 + 2 + 3 + 1. The
// favourites entry has no name, so its label comes from the caller's string.
CategoryBrowse sampleBrowse() {
  CategoryBrowse b;
  b.visible = {{"news", "News"}, {"sport", "Sport"}};
  b.hidden = {{"kids", "Kids"}};
  b.counts = {{"news", 4}, {"sport", 2}, {"kids", 3}, {"", 1}};
  b.totalCount = 10;
  CategoryEntry favorites;
  favorites.id = "special:favorites";
  favorites.count = 2;
  favorites.isSpecial = true;
  CategoryEntry group;
  group.id = "group:g1";
  group.name = "My Sports";
  group.count = 3;
  group.isSpecial = true;
  b.specials = {favorites, group};
  return b;
}

// With no query, no selection and the hidden section closed: all, favourites, group, news, sport
// and the hidden header make six rows, the header counting the one hidden category. Opening the
// section adds the hidden kids row as a seventh, and selecting "news" marks row 3.
TEST(CategoryRowsTest, AllRowSpecialsVisibleThenHiddenSection) {
  const auto b = sampleBrowse();
  auto rows = buildCategoryRows(b, "", std::nullopt, "All channels", "Favorites", false);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].entry.name, "All channels");
  EXPECT_EQ(rows[0].entry.count, 10);
  EXPECT_TRUE(rows[0].selected);
  EXPECT_EQ(rows[1].entry.name, "Favorites");
  EXPECT_EQ(rows[1].entry.count, 2);
  EXPECT_EQ(rows[1].entry.icon, "favorite");
  EXPECT_FALSE(rows[1].canHide);
  EXPECT_EQ(rows[2].entry.icon, "folder_special");
  EXPECT_TRUE(rows[3].canHide);
  EXPECT_EQ(rows[5].kind, CategoryPanelRow::Kind::hiddenHeader);
  EXPECT_EQ(rows[5].entry.count, 1);

  rows = buildCategoryRows(b, "", std::string("news"), "All", "Favorites", true);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_TRUE(rows[3].selected);
  EXPECT_EQ(rows[6].kind, CategoryPanelRow::Kind::hidden);
  EXPECT_FALSE(rows[6].selected);
}

// A query drops the all row, and the favourites row too since "Favorites" lacks "sport"; a match
// that exists only among hidden categories yields no rows at all, not even the header.
TEST(CategoryRowsTest, SearchingDropsTheAllRowAndHiddenOnlyMatchesShowNothing) {
  const auto b = sampleBrowse();
  auto rows = buildCategoryRows(b, "sport", std::nullopt, "All", "Favorites", false);
  ASSERT_EQ(rows.size(), 2u);  // the group and the category
  EXPECT_EQ(rows[0].entry.name, "My Sports");
  EXPECT_EQ(rows[1].entry.id, "sport");
  EXPECT_TRUE(buildCategoryRows(b, "kids", std::nullopt, "All", "Favorites", false).empty());
}

// Both a missing browse and an unknown id fall back to the all label; no selection gives the total
// of 10, favourites use the caller's label with count 2, and a category shows its own name and
// count.
TEST(SelectorTextTest, FallsBackToTheAllLabel) {
  const auto b = sampleBrowse();
  EXPECT_EQ(selectorText(nullptr, std::string("news"), "All", "Fav").label, "All");
  EXPECT_EQ(selectorText(&b, std::string("gone"), "All", "Fav").label, "All");
  const auto all = selectorText(&b, std::nullopt, "All", "Fav");
  EXPECT_EQ(all.count, 10);
  const auto fav = selectorText(&b, std::string("special:favorites"), "All", "Fav");
  EXPECT_EQ(fav.label, "Fav");
  EXPECT_EQ(fav.count, 2);
  const auto news = selectorText(&b, std::string("news"), "All", "Fav");
  EXPECT_EQ(news.label, "News");
  EXPECT_EQ(news.count, 4);
}

}  // namespace
}  // namespace kelv
