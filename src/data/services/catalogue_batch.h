#pragma once

#include "data/services/catalogue_writer.h"
#include "domain/entities/channel.h"
#include "domain/entities/vod.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelv {

struct CategoryRow {
  std::string id;
  std::string name;
  CategoryKind kind = CategoryKind::live;
  std::int64_t sortIndex = 0;
};

// An entity with its normalised name, folded on the producing worker so the
// writer thread only binds and steps.
template <class Entity>
struct NormalizedRow {
  Entity value;
  std::string norm;
  RowWrite mode = RowWrite::insert;
};

// A slice of one import's rows, handed from the parsing worker to the writer
// in the order the tables must be written (series before their episodes).
struct CatalogueBatch {
  std::vector<CategoryRow> categories;
  std::vector<NormalizedRow<Channel>> channels;
  std::vector<NormalizedRow<VodItem>> movies;
  std::vector<NormalizedRow<Series>> series;
  std::vector<Season> seasons;
  std::vector<NormalizedRow<Episode>> episodes;

  [[nodiscard]] std::size_t size() const noexcept {
    return categories.size() + channels.size() + movies.size() + series.size() + seasons.size() +
           episodes.size();
  }
  [[nodiscard]] bool empty() const noexcept { return size() == 0; }

  // Writes the rows, tables in dependency order.
  void writeTo(CatalogueWriter& writer) const;
};

}  // namespace kelv
