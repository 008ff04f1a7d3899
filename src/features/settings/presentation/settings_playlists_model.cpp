/*
 * Shows the playlists from playlistsProvider as list rows and sends each row action to that
 * provider's notifier as a detached task. Listeners on the playlist, password-needed and
 * guide-failure providers, and on language switches, either reload the rows or repaint only the
 * summary role. A refresh runs in a coroutine: the row's id sits in busy_ until the refresh ends,
 * and then a message is posted. toldGuideRefresh_ keeps each guide failure from being announced
 * twice.
 */
#include "features/settings/presentation/settings_playlists_model.h"

#include "core/async/detach.h"
#include "core/errors/app_failure.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/playlists/presentation/playlist_health_label.h"
#include "features/settings/presentation/listed_rows.h"
#include "features/settings/settings_log.h"
#include "l10n/l10n.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace kelv {

namespace {

// Refresh intervals in the same order as intervalLabels; setInterval turns a choice index into an
// interval through this array, so both must keep the same order and length.
constexpr std::array kIntervals{RefreshInterval::manual, RefreshInterval::sixHours,
                                RefreshInterval::twelveHours, RefreshInterval::daily,
                                RefreshInterval::disabled};

// Counts arrive as 64-bit values; anything above INT_MAX is shown as INT_MAX, so 3000000000
// becomes 2147483647.
int clampedCount(std::int64_t n) {
  return static_cast<int>(std::min<std::int64_t>(n, std::numeric_limits<int>::max()));
}

}  // namespace

SettingsPlaylistsModel::SettingsPlaylistsModel(state::Container& container, QObject* parent)
    : QAbstractListModel(parent), container_(&container) {
  subscription_ = container.listen(playlistsProvider, [this] { reload(); });
  // The password-needed state changes only the summary text, so only that role is repainted, for
  // every row.
  passwordsSubscription_ = container.listen(passwordNeededProvider, [this] {
    if (!rows_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {SummaryRole});
  });
  // Seeds the counter for each playlist with the failures already present, so that guidesChanged
  // announces only failures from later refreshes.
  for (const auto& [id, failed] : container.read(guideFailuresProvider))
    toldGuideRefresh_[id] = failed.refresh;
  guideSubscription_ = container.listen(guideFailuresProvider, [this] { guidesChanged(); });
  // A language switch changes the interval labels and the summary wording, but not the row data.
  connect(&L10n::instance(), &L10n::languageChanged, this, [this] {
    emit labelsChanged();
    if (!rows_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {SummaryRole});
  });
  reload();
}

void SettingsPlaylistsModel::reload() {
  // When sameIds holds for the old and new rows, the new values replace the old ones with a
  // dataChanged over every row, which keeps the existing delegates. Otherwise the model is reset.
  std::vector<Playlist> next = listedRows(container_->read(playlistsProvider));
  if (sameIds(rows_, next)) {
    rows_ = std::move(next);
    if (!rows_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
    return;
  }
  beginResetModel();
  rows_ = std::move(next);
  endResetModel();
}

void SettingsPlaylistsModel::guidesChanged() {
  const GuideFailures& now = container_->read(guideFailuresProvider);
  const auto& t = L10n::current();
  for (const auto& entry : now) {
    const std::string& id = entry.first;
    const FailedGuides& failed = entry.second;
    // std::exchange stores the new refresh counter and returns the old one. Old 3 and new 4 is
    // announced; old 4 and new 4 is skipped. An id seen for the first time starts at 0 from
    // operator[].
    if (std::exchange(toldGuideRefresh_[id], failed.refresh) == failed.refresh) continue;
    const auto row =
        std::find_if(rows_.begin(), rows_.end(), [&id](const Playlist& p) { return p.id == id; });
    // A failure for a playlist that is not listed is recorded but not announced.
    if (row == rows_.end()) continue;
    QStringList addresses;
    // Each failed guide is named by its address, or by its reason when the address is empty.
    for (const GuideSourceFailure& guide : failed.guides)
      addresses << (guide.address.isEmpty() ? guide.reason : guide.address);
    emit message(t.guideNotUpdated(QString::fromStdString(row->name), addresses.join(QStringLiteral(", "))));
  }
  // Repaints the summaries even when nothing was announced, because the set of playlists with
  // failures may have changed.
  if (!rows_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {SummaryRole});
}

int SettingsPlaylistsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant SettingsPlaylistsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Playlist* p = &rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case IdRole:
      return QString::fromStdString(p->id);
    case Qt::DisplayRole:
    case NameRole:
      return QString::fromStdString(p->name);
    case SummaryRole: {
      const auto& t = L10n::current();
      // The summary is worked out on each call. A needed password replaces the health label, and a
      // guide failure appends a short note after a middle dot.
      const bool passwordNeeded = container_->read(passwordNeededProvider).count(p->id) != 0;
      QString health =
          playlistStateLabel(t, *p, passwordNeeded ? t.passwordNeeded() : playlistHealthLabel(t, p->health));
      if (container_->read(guideFailuresProvider).contains(p->id))
        health += QStringLiteral(" · ") + t.guideNotUpdatedShort();
      return t.playlistSummary(clampedCount(p->liveCount), clampedCount(p->vodCount),
                               clampedCount(p->seriesCount), health);
    }
    case EnabledRole:
      return p->enabled;
    case BusyRole:
      return busy_.count(p->id) != 0;
    default:
      return {};
  }
}

QHash<int, QByteArray> SettingsPlaylistsModel::roleNames() const {
  return {{IdRole, "playlistId"},
          {NameRole, "name"},
          {SummaryRole, "summary"},
          {EnabledRole, "playlistEnabled"},
          {BusyRole, "busy"}};
}

QStringList SettingsPlaylistsModel::intervalLabels() const {
  const auto& t = L10n::current();
  return {t.refreshManual(), t.refreshEvery6h(), t.refreshEvery12h(), t.refreshDaily(), t.refreshDisabled()};
}

const Playlist* SettingsPlaylistsModel::find(const QString& id) const {
  const std::string key = id.toStdString();
  const auto it = std::find_if(rows_.begin(), rows_.end(), [&key](const Playlist& p) { return p.id == key; });
  return it == rows_.end() ? nullptr : &*it;
}

void SettingsPlaylistsModel::setBusy(const std::string& id, bool busy) {
  // Returns when nothing changes, that is when inserting an id that is already busy or erasing one
  // that is not. Otherwise only rows with that id repaint their busy role.
  if (busy ? !busy_.insert(id).second : busy_.erase(id) == 0) return;
  for (int row = 0; row < rowCount(); ++row) {
    if (rows_[static_cast<std::size_t>(row)].id == id) emit dataChanged(index(row), index(row), {BusyRole});
  }
}

void SettingsPlaylistsModel::refresh(const QString& id) {
  const Playlist* p = find(id);
  // Keying busy_ by id makes a second refresh request do nothing while the first is still running.
  if (!p || busy_.count(p->id) != 0) return;
  setBusy(p->id, true);
  // The id and name are copied into the coroutine because p points into rows_, and a reload during
  // the refresh can replace rows_.
  detach(runRefresh(this, container_, p->id, QString::fromStdString(p->name)), lcSettings());
}

QCoro::Task<void> SettingsPlaylistsModel::runRefresh(QPointer<SettingsPlaylistsModel> self,
                                                     state::Container* container, std::string id,
                                                     QString name) {
  // Together, ok and stopped tell three outcomes apart: success, cancellation, and any other
  // failure, which is logged.
  bool ok = true;
  bool stopped = false;
  try {
    auto refresh = container->notifier(playlistsProvider).refreshPlaylist(id);
    co_await std::move(refresh);
  } catch (const CancelledFailure&) {
    // The app is quitting: nothing failed.
    stopped = true;
  } catch (...) {
    ok = false;
    AppLogger::instance().warning(lcSettings(), QStringLiteral("playlist refresh failed"),
                                  std::current_exception());
  }
  // Returns before touching the model if it was destroyed during the await or if the refresh was
  // cancelled. After a cancellation the busy mark stays.
  if (!self || stopped) co_return;
  const auto& t = L10n::current();
  // Looks the playlist up again because rows_ may have been reloaded in the meantime. A failure
  // takes precedence over a partial success, and a partial success over a plain one.
  const Playlist* refreshed = self->find(QString::fromStdString(id));
  const QString notUpdated = refreshed ? notUpdatedListNames(t, refreshed->notUpdated) : QString();
  if (!ok) {
    emit self->message(t.playlistRefreshFailed(name));
  } else if (!notUpdated.isEmpty()) {
    emit self->message(t.playlistRefreshedPartly(name, notUpdated));
  } else {
    emit self->message(t.playlistRefreshed(name));
  }
  self->setBusy(id, false);
}

void SettingsPlaylistsModel::runUpdate(Playlist playlist) {
  // Updates are fire-and-forget. The row changes only when playlistsProvider reports the new list
  // and reload runs.
  detach(container_->notifier(playlistsProvider).updatePlaylist(std::move(playlist)), lcSettings(),
         QStringLiteral("playlist update failed"));
}

void SettingsPlaylistsModel::toggle(const QString& id) {
  if (const Playlist* p = find(id)) runUpdate(p->copyWith({.enabled = !p->enabled}));
}

void SettingsPlaylistsModel::rename(const QString& id, const QString& name) {
  const QString trimmed = name.trimmed();
  const Playlist* p = find(id);
  // A name of only spaces is empty once trimmed and changes nothing.
  if (!p || trimmed.isEmpty()) return;
  runUpdate(p->copyWith({.name = trimmed.toStdString()}));
}

void SettingsPlaylistsModel::setInterval(const QString& id, int choice) {
  const Playlist* p = find(id);
  // For example, choice 3 stores daily, while -1 or 5 does nothing.
  if (!p || choice < 0 || choice >= static_cast<int>(kIntervals.size())) return;
  runUpdate(p->copyWith({.refreshInterval = kIntervals.at(static_cast<std::size_t>(choice))}));
}

void SettingsPlaylistsModel::remove(const QString& id) {
  if (const Playlist* p = find(id)) {
    detach(container_->notifier(playlistsProvider).deletePlaylist(p->id), lcSettings(),
           QStringLiteral("playlist delete failed"));
  }
}

}  // namespace kelv
