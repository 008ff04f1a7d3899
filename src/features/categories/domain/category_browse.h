#pragma once

#include "domain/entities/channel.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelv {

// One selectable row of a category list.
struct CategoryEntry {
  std::optional<std::string> id = {};  // none for the all row
  std::string name = {};               // empty for favourites until a view labels it
  std::optional<std::int64_t> count = {};
  std::string icon = {};  // empty: no icon
  bool isSpecial = false;

  friend bool operator==(const CategoryEntry&, const CategoryEntry&) = default;
};

// Everything a category selector needs for one kind.
struct CategoryBrowse {
  std::vector<ContentCategory> visible;
  std::vector<ContentCategory> hidden;
  CategorySortMode sortMode = CategorySortMode::provider;
  std::map<std::string, std::int64_t> counts;  // "" counts items without a category
  std::int64_t totalCount = 0;
  std::vector<CategoryEntry> specials;  // live only

  [[nodiscard]] const ContentCategory* byId(const std::optional<std::string>& id) const {
    if (!id) return nullptr;
    for (const auto* list : {&visible, &hidden}) {
      for (const auto& c : *list) {
        if (c.id == *id) return &c;
      }
    }
    return nullptr;
  }
  [[nodiscard]] const CategoryEntry* specialById(const std::optional<std::string>& id) const {
    if (!id) return nullptr;
    for (const auto& e : specials) {
      if (e.id == id) return &e;
    }
    return nullptr;
  }
};

}  // namespace kelv
