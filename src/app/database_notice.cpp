/*
 * Turns the damage the data layer reports through the DatabaseHealth singleton into one localized
 * message for QML, and offers the refresh that rebuilds catalogue tables. On the first damage with
 * a container attached, it marks the damage known in the container. It also starts one detached
 * check for which tables are damaged and how many catalogue rows were lost. The result is written
 * back to DatabaseHealth, whose signal clears checking_ and re-emits changed. The message, pending
 * flag and refresh offer are read from DatabaseHealth each time, so a language change only has to
 * emit changed.
 */
#include "app/database_notice.h"

#include "core/async/detach.h"
#include "core/errors/app_failure.h"
#include "core/logging/app_logger.h"
#include "data/data_log.h"
#include "data/datasources/local/app_database.h"
#include "data/datasources/local/app_database_provider.h"
#include "data/datasources/local/catalogue_repair.h"
#include "data/datasources/local/database_health.h"
#include "data/datasources/local/store_providers.h"
#include "features/playlists/application/playlists_controller.h"
#include "l10n/l10n.h"
#include "shared/widgets/states/data_damage.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace kelv {

namespace {

// The user's data a table holds, as the message names it.
QString nameOfUserTable(const AppLocalizations& t, const std::string& table) {
  if (table == "profiles") return t.damagedProfiles();
  if (table == "favorites") return t.damagedFavorites();
  if (table == "custom_groups" || table == "custom_group_items") return t.damagedGroups();
  if (table == "playback_entries") return t.damagedHistory();
  if (table == "playlists") return t.damagedPlaylists();
  if (table == "settings") return t.damagedSettings();
  if (table == "sort_orders") return t.damagedOrders();
  if (table == "recent_searches") return t.damagedSearches();
  if (table == "sync_state") return t.damagedSync();
  // A table with no name of its own is shown by its raw name.
  return QString::fromStdString(table);
}

}  // namespace

DatabaseNotice::DatabaseNotice(QObject* parent) : QObject(parent) {
  const DatabaseHealth& health = DatabaseHealth::instance();
  connect(&health, &DatabaseHealth::damagedChanged, this, &DatabaseNotice::damageMet);
  connect(&health, &DatabaseHealth::damagedTablesChanged, this, [this] {
    checking_ = false;
    emit changed();
  });
  connect(&L10n::instance(), &L10n::languageChanged, this, &DatabaseNotice::changed);
}

DatabaseNotice::DatabaseNotice(state::Container& container, QObject* parent) : DatabaseNotice(parent) {
  attach(container);
}

void DatabaseNotice::attach(state::Container& container) {
  container_ = &container;
  // Checks once at attach, since damage may have been reported before the container was known.
  damageMet();
}

void DatabaseNotice::damageMet() {
  const DatabaseHealth& health = DatabaseHealth::instance();
  if (!container_ || !health.damaged()) return;
  if (!container_->read(dataDamageKnownProvider)) container_->set(dataDamageKnownProvider, true);
  // A running check or known tables mean only the view is told, so a later damage does not start
  // another check.
  if (checking_ || health.damagedTables()) {
    emit changed();
    return;
  }
  checking_ = true;
  detach(checkTables(container_->read(appDatabaseProvider)), lcData(),
         QStringLiteral("checking the damaged tables failed"));
}

QCoro::Task<void> DatabaseNotice::checkTables(std::shared_ptr<AppDatabase> db) {
  DamagedTables found;
  try {
    auto check = db->read([](SQLite::Database& conn) {
      // Both lookups run in one read call on the same connection; lostRows is counted over the
      // catalogue tables just found.
      DamagedTables damaged = CatalogueRepair::findDamaged(conn);
      damaged.lostRows = CatalogueRepair::countLost(conn, damaged.catalogue);
      return damaged;
    });
    found = co_await std::move(check);
  } catch (...) {
    // Said without naming the tables, rather than not said.
    AppLogger::instance().warning(lcData(), QStringLiteral("the damaged tables could not be found"),
                                  std::current_exception());
  }
  // This is written even after a failure. The empty DamagedTables still counts as present, so
  // pending can turn true and the message falls back to the unknown-damage text.
  DatabaseHealth::instance().setDamagedTables(std::move(found));
}

bool DatabaseNotice::pending() const {
  const DatabaseHealth& health = DatabaseHealth::instance();
  return health.untold() && health.damagedTables().has_value();
}

bool DatabaseNotice::refreshHelps() const {
  const auto tables = DatabaseHealth::instance().damagedTables();
  return tables && !tables->catalogue.empty();
}

QString DatabaseNotice::message() const {
  const auto& t = L10n::current();
  const DamagedTables tables = DatabaseHealth::instance().damagedTables().value_or(DamagedTables{});
  QStringList parts;
  if (!tables.catalogue.empty()) {
    // The lost count is clamped to int for the message: 3,000,000,000 lost rows show as
    // 2,147,483,647.
    parts.append(tables.lostRows ? t.databaseDamagedCatalogueLost(static_cast<int>(std::min<std::int64_t>(
                                       *tables.lostRows, std::numeric_limits<int>::max())))
                                 : t.databaseDamagedCatalogue());
  }
  if (!tables.user.empty()) {
    const auto& user = tables.user;
    // One lead sentence is chosen: profiles win over playlists, and the playlists sentence needs a
    // container to read the file's path.
    const auto among = [&user](const char* table) {
      return std::find(user.begin(), user.end(), table) != user.end();
    };
    // Without profiles nothing past the profile gate can be reached; without
    // the playlists none can be refreshed, changed or added.
    if (among("profiles")) {
      parts.append(t.databaseDamagedUserDataWithProfiles());
    } else if (among("playlists") && container_) {
      parts.append(t.databaseDamagedUserDataWithPlaylists(
          QDir::toNativeSeparators(container_->read(appDatabaseProvider)->path())));
    } else {
      parts.append(t.databaseDamagedUserData());
    }
    QStringList names;
    for (const std::string& table : tables.user) {
      const QString line = QStringLiteral("• ") + nameOfUserTable(t, table);
      // Both group tables map to the same name, so duplicates are dropped: custom_groups and
      // custom_group_items give one bullet.
      if (!names.contains(line)) names.append(line);
    }
    parts.append(names.join(u'\n'));
    if (among("settings") && parentalLockLost())
      parts.append(t.databaseDamagedParental(t.navSettings(), t.sectionParental()));
  }
  // With no tables known, as after a failed check, the general sentence stands alone.
  if (parts.isEmpty()) parts.append(t.databaseDamagedUnknown());
  return parts.join(QStringLiteral("\n\n"));
}

bool DatabaseNotice::parentalLockLost() const {
  if (!container_) return false;
  const auto store = container_->read(settingsStoreProvider);
  return store && store->unreadable(SettingsStore::kParentalControlKey);
}

void DatabaseNotice::dismiss() {
  DatabaseHealth::instance().told();
  emit changed();
}

void DatabaseNotice::refreshPlaylists() {
  // Dismissing first marks the notice told, so it stays down while the refresh runs.
  dismiss();
  if (container_) detach(refreshAll(container_), lcImport(), QStringLiteral("playlist refresh failed"));
}

QCoro::Task<void> DatabaseNotice::refreshAll(state::Container* container) {
  const auto& list = container->read(playlistsProvider);
  // The list is copied before the loop, so playlists added or changed during a refresh do not
  // alter this pass.
  const PlaylistList playlists = list.hasValue() ? list.value() : PlaylistList{};
  for (const Playlist& playlist : playlists) {
    if (!playlist.enabled) continue;
    try {
      auto refresh = container->notifier(playlistsProvider).refreshPlaylist(playlist.id);
      co_await std::move(refresh);
    } catch (const AppFailure&) {
      // Logged by the import, health written by the refresh.
    }
  }
}

}  // namespace kelv
