/*
 * Declares the SQLite-backed VodRepository: it holds shared ownership of the app database, answers
 * each catalogue and series query through it, and exposes its offset-page statement builder as a
 * static function so the statement can be checked without a repository.
 */
#pragma once

#include "data/datasources/local/app_database.h"
#include "domain/repositories/vod_repository.h"

#include <memory>
#include <string_view>

namespace kelv {

class VodRepositoryImpl final : public VodRepository {
 public:
  // Takes shared ownership, so the database stays open for as long as this repository exists.
  explicit VodRepositoryImpl(std::shared_ptr<AppDatabase> db) : db_(std::move(db)) {}

  // The statement of a movie or series page (its plan is tested).
  [[nodiscard]] static std::string pageSql(std::string_view table, VodSort sort, bool byCategory);

  QCoro::Task<std::vector<VodItem>> getMovies(Page page, std::optional<std::string> categoryId,
                                              VodSort sort) override;
  QCoro::Task<std::vector<Series>> getSeries(Page page, VodSort sort,
                                             std::optional<std::string> categoryId) override;
  QCoro::Task<std::vector<VodItem>> getMoviesPage(VodPageQuery query) override;
  QCoro::Task<std::vector<Series>> getSeriesPage(VodPageQuery query) override;
  QCoro::Task<std::optional<VodItem>> getMovie(std::string id) override;
  QCoro::Task<std::vector<VodItem>> getMoviesByIds(std::vector<std::string> ids) override;
  QCoro::Task<std::optional<Series>> getSeriesById(std::string id) override;
  QCoro::Task<std::vector<Series>> getSeriesByIds(std::vector<std::string> ids) override;
  QCoro::Task<std::vector<Season>> getSeasons(std::string seriesId) override;
  QCoro::Task<std::vector<Episode>> getEpisodes(std::string seriesId) override;
  QCoro::Task<std::optional<Episode>> getEpisode(std::string id) override;
  QCoro::Task<std::optional<Episode>> getNextEpisode(Episode current) override;

 private:
  std::shared_ptr<AppDatabase> db_;
};

}  // namespace kelv
