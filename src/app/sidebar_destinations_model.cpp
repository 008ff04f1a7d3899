/*
 * Serves the sidebar's fixed destination list to QML as a flat list model. Rows come from one
 * static table, and labels are looked up in the current language on each data() call. The selected
 * state is computed on demand from the stored location by prefix match. setLocation and language
 * changes never reset the model: they emit dataChanged over all rows for the roles that can
 * differ, so views keep their delegates.
 */
#include "app/sidebar_destinations_model.h"

#include "app/shell_layout.h"
#include "l10n/l10n.h"

namespace kelv {

SidebarDestinationsModel::SidebarDestinationsModel(QObject* parent) : QAbstractListModel(parent) {
  // Labels are not cached, so a language change only has to announce that LabelRole changed.
  connect(&L10n::instance(), &L10n::languageChanged, this, &SidebarDestinationsModel::relabel);
}

const std::vector<SidebarDestinationsModel::Destination>& SidebarDestinationsModel::destinations() {
  static const std::vector<Destination> list{
      {QStringLiteral("/search"), QStringLiteral("search"), QStringLiteral("search")},
      {QStringLiteral("/home"), QStringLiteral("home_outlined"), QStringLiteral("home")},
      {QStringLiteral("/live"), QStringLiteral("live_tv_outlined"), QStringLiteral("live_tv")},
      {QStringLiteral("/guide"), QStringLiteral("calendar_outlined"), QStringLiteral("calendar")},
      {QStringLiteral("/movies"), QStringLiteral("movie_outlined"), QStringLiteral("movie")},
      {QStringLiteral("/series"), QStringLiteral("video_library_outlined"), QStringLiteral("video_library")},
      {QStringLiteral("/favorites"), QStringLiteral("favorite_outlined"), QStringLiteral("favorite")},
      {QStringLiteral("/settings"), QStringLiteral("settings_outlined"), QStringLiteral("settings")},
  };
  return list;
}

// Any path not matched above, "/settings" included, falls through to the settings label.
QString SidebarDestinationsModel::labelOf(const QString& path) {
  const auto& t = L10n::current();
  if (path == QLatin1String("/search")) return t.navSearch();
  if (path == QLatin1String("/home")) return t.navHome();
  if (path == QLatin1String("/live")) return t.navLiveTv();
  if (path == QLatin1String("/guide")) return t.navGuide();
  if (path == QLatin1String("/movies")) return t.navMovies();
  if (path == QLatin1String("/series")) return t.navSeries();
  if (path == QLatin1String("/favorites")) return t.navFavorites();
  return t.navSettings();
}

int SidebarDestinationsModel::rowCount(const QModelIndex& parent) const {
  // A flat list: only the invalid root has rows.
  return parent.isValid() ? 0 : static_cast<int>(destinations().size());
}

QVariant SidebarDestinationsModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const auto& d = destinations()[static_cast<std::size_t>(index.row())];
  // Prefix match: on "/movies/detail/x" the "/movies" row is selected and shows its selected icon.
  const bool selected = ShellLayout::selects(location_, d.path);
  switch (role) {
    case PathRole:
      return d.path;
    case IconRole:
      return selected ? d.selectedIcon : d.icon;
    // DisplayRole and LabelRole share the localised label; roleNames exposes LabelRole to QML as
    // "title".
    case Qt::DisplayRole:
    case LabelRole:
      return labelOf(d.path);
    case SelectedRole:
      return selected;
    default:
      return {};
  }
}

QHash<int, QByteArray> SidebarDestinationsModel::roleNames() const {
  return {{PathRole, "path"}, {IconRole, "icon"}, {LabelRole, "title"}, {SelectedRole, "selected"}};
}

void SidebarDestinationsModel::setLocation(const QString& location) {
  if (location == location_) return;
  location_ = location;
  // Only the selection changes; rows stay.
  emit dataChanged(index(0), index(rowCount() - 1), {IconRole, SelectedRole});
}

void SidebarDestinationsModel::relabel() { emit dataChanged(index(0), index(rowCount() - 1), {LabelRole}); }

}  // namespace kelv
