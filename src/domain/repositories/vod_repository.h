#pragma once

#include "domain/entities/page.h"
#include "domain/entities/vod.h"

#include <QCoroTask>

#include <cstdint>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelv {

// One page of a library grid: the items after `afterId` (from the start
// without it) in `sort` order, of one category or of all, leaving out the
// excluded categories (each a playlist id and a category id of that
// playlist). Continuing after an item keeps deep pages as cheap as
// the first one.
struct VodPageQuery {
  std::optional<std::string> categoryId = {};
  VodSort sort = VodSort::recent;
  std::vector<std::pair<std::string, std::string>> excludedCategories = {};
  std::optional<std::string> afterId = {};
  std::int64_t limit = 60;
};

// The on-demand catalogue of all playlists; read only.
class VodRepository {
 public:
  virtual ~VodRepository() = default;

  virtual QCoro::Task<std::vector<VodItem>> getMovies(Page page, std::optional<std::string> categoryId = {},
                                                      VodSort sort = VodSort::recent) = 0;
  virtual QCoro::Task<std::vector<Series>> getSeries(Page page, VodSort sort,
                                                     std::optional<std::string> categoryId = {}) = 0;
  // An unknown `afterId` (the item is gone) gives an empty page.
  virtual QCoro::Task<std::vector<VodItem>> getMoviesPage(VodPageQuery query) = 0;
  virtual QCoro::Task<std::vector<Series>> getSeriesPage(VodPageQuery query) = 0;
  virtual QCoro::Task<std::optional<VodItem>> getMovie(std::string id) = 0;
  // In the order of `ids`; unknown ids are skipped, repeated ids repeat.
  virtual QCoro::Task<std::vector<VodItem>> getMoviesByIds(std::vector<std::string> ids) = 0;
  virtual QCoro::Task<std::optional<Series>> getSeriesById(std::string id) = 0;
  virtual QCoro::Task<std::vector<Series>> getSeriesByIds(std::vector<std::string> ids) = 0;
  virtual QCoro::Task<std::vector<Season>> getSeasons(std::string seriesId) = 0;
  virtual QCoro::Task<std::vector<Episode>> getEpisodes(std::string seriesId) = 0;
  virtual QCoro::Task<std::optional<Episode>> getEpisode(std::string id) = 0;
  // The following episode of the season, else the first of the next season that has any.
  virtual QCoro::Task<std::optional<Episode>> getNextEpisode(Episode current) = 0;
};

}  // namespace kelv
