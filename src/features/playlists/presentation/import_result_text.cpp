/*
 * Turns import state into the localized lines the import screens show: the current stage of a
 * running import, and the counts of what a finished import saved. Both functions only pick strings
 * from AppLocalizations and keep no state.
 */
#include "features/playlists/presentation/import_result_text.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace kelv {

QString importProgressText(const AppLocalizations& l10n, const std::optional<ImportProgress>& progress) {
  if (!progress) return l10n.progressPreparing();
  switch (progress->stage) {
    case ImportStage::connecting:
      return l10n.progressConnecting();
    case ImportStage::downloading:
      return l10n.progressDownloading();
    case ImportStage::parsing:
      return l10n.progressParsing();
    case ImportStage::savingChannels:
      return l10n.progressSavingChannels();
    case ImportStage::savingMovies:
      return l10n.progressSavingMovies();
    case ImportStage::savingSeries:
      return l10n.progressSavingSeries();
    case ImportStage::savingEpg:
      return l10n.progressSavingEpg();
    // The done and failed stages fall through to the preparing text, the same text shown before
    // any progress exists.
    case ImportStage::done:
    case ImportStage::failed:
      break;
  }
  return l10n.progressPreparing();
}

QString importCountsText(const AppLocalizations& l10n, const ImportSummary& summary) {
  // The counts are 64-bit but the plural helpers take int, so larger values are clamped:
  // 3,000,000,000 channels show as 2147483647 instead of wrapping to a negative number.
  const auto count = [](std::int64_t n) {
    return static_cast<int>(std::min<std::int64_t>(n, std::numeric_limits<int>::max()));
  };
  QStringList parts;
  if (summary.live > 0) parts << l10n.channelsCount(count(summary.live));
  if (summary.vod > 0) parts << l10n.moviesCount(count(summary.vod));
  if (summary.series > 0) parts << l10n.seriesCount(count(summary.series));
  // Parts appear in the order channels, movies, series. When all three counts are zero or below,
  // the ready-to-play text is shown instead.
  return parts.isEmpty() ? l10n.readyToPlay() : parts.join(QStringLiteral(" · "));
}

}  // namespace kelv
