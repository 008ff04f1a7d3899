/*
 * Hands one batch to the writer table by table, categories first and episodes last, so that rows
 * land after the rows they refer to.
 */
#include "data/services/catalogue_batch.h"

#include "data/services/catalogue_writer.h"

namespace kelv {

// Each category is written with the writer's own playlist id; the rows' modes choose plain insert
// or replace per row.
void CatalogueBatch::writeTo(CatalogueWriter& writer) const {
  for (const auto& c : categories) writer.insertCategory(c.id, c.name, c.kind, c.sortIndex);
  for (const auto& c : channels) writer.insertChannel(c.value, c.norm, c.mode);
  for (const auto& m : movies) writer.insertVod(m.value, m.norm, m.mode);
  for (const auto& s : series) writer.insertSeries(s.value, s.norm, s.mode);
  for (const auto& s : seasons) writer.insertSeason(s);
  for (const auto& e : episodes) writer.insertEpisode(e.value, e.norm);
}

}  // namespace kelv
