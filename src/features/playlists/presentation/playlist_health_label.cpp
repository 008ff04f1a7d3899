/*
 * Localized labels for a playlist row: the health word, the names of lists the last refresh left
 * not updated, and the two joined for display.
 */
#include "features/playlists/presentation/playlist_health_label.h"

#include "l10n/app_localizations.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace kelv {

QString playlistHealthLabel(const AppLocalizations& l10n, PlaylistHealth health) {
  switch (health) {
    case PlaylistHealth::online:
      return l10n.healthOnline();
    case PlaylistHealth::slow:
      return l10n.healthSlow();
    case PlaylistHealth::offline:
      return l10n.healthOffline();
    case PlaylistHealth::authFailed:
      return l10n.healthAuthFailed();
    case PlaylistHealth::unknown:
      break;
  }
  // unknown, and any value outside the listed cases, gets the not-checked word.
  return l10n.healthUnknown();
}

QString notUpdatedListNames(const AppLocalizations& l10n, const std::vector<OptionalPanelList>& lists) {
  const auto has = [&lists](OptionalPanelList list) {
    return std::find(lists.begin(), lists.end(), list) != lists.end();
  };
  QStringList names;
  // Items take precedence over categories: if both movies and movie categories failed, only
  // "movies" is named. Series follow the same rule.
  if (has(OptionalPanelList::vod)) {
    names << l10n.panelListMovies();
  } else if (has(OptionalPanelList::vodCategories)) {
    names << l10n.panelListMovieCategories();
  }
  if (has(OptionalPanelList::series)) {
    names << l10n.panelListSeries();
  } else if (has(OptionalPanelList::seriesCategories)) {
    names << l10n.panelListSeriesCategories();
  }
  // For example, {vodCategories, series} gives the two names joined with the locale's list
  // separator, such as "movie categories and series" in English.
  return names.isEmpty() ? QString() : QLocale(l10n.localeName()).createSeparatedList(names);
}

QString playlistStateLabel(const AppLocalizations& l10n, const Playlist& playlist, const QString& health) {
  const QString lists = notUpdatedListNames(l10n, playlist.notUpdated);
  // With nothing not updated, only the health word is shown. Otherwise it becomes "Online · "
  // followed by the not-updated text.
  return lists.isEmpty() ? health : health + QStringLiteral(" · ") + l10n.notUpdatedLists(lists);
}

}  // namespace kelv
