#include "core/errors/app_failure.h"
#include "data/services/playlist_import_service.h"

namespace kelv {

QCoro::Task<ImportSummary> PlaylistImportService::importXtream(Playlist, std::optional<std::string>,
                                                               const ImportProgressCallback&) {
  throw ValidationFailure(QStringLiteral("Missing Xtream credentials."));
  co_return ImportSummary{};
}

QCoro::Task<std::pair<std::vector<Season>, std::vector<Episode>>> PlaylistImportService::importSeriesDetail(
    Playlist, std::string, std::string) {
  throw ValidationFailure(QStringLiteral("Missing Xtream credentials."));
  co_return std::pair<std::vector<Season>, std::vector<Episode>>{};
}

}  // namespace kelv
