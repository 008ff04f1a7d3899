/*
 * Feeds the diagnostics page and its copyable report from one `DiagnosticsFacts` snapshot.
 * `attach` records the build facts, subscribes to the playlists and settings providers, the
 * connectivity service and language changes, and builds once. Each `rebuild` re-reads playlists,
 * settings and network status into `facts_`. It then refills the playlist rows and the newest
 * warning and error rows, and emits `changed`. `report` and `copy` reuse those facts together with
 * the log as it is at that moment.
 */
#include "features/tools/presentation/diagnostics_view_model.h"

#include "build_settings.h"
#include "core/network/connectivity_providers.h"
#include "features/playlists/application/playlists_controller.h"
#include "features/playlists/presentation/playlist_health_label.h"
#include "features/settings/application/settings_controller.h"
#include "l10n/date_formats.h"
#include "l10n/l10n.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kelv {

namespace {

// The current locale's numeric date, then 24-hour hours and minutes.
QString pageTime(const QDateTime& time) {
  // Both the date and the time are taken in local time.
  return DateFormats::format(time.toLocalTime(), u"yMd") + QLatin1Char(' ') +
         time.toLocalTime().toString(u"HH:mm");
}

QString pageTime(UtcTime time) {
  // The clock's count is read as milliseconds since the epoch.
  return pageTime(QDateTime::fromMSecsSinceEpoch(time.time_since_epoch().count(), Qt::UTC));
}

}  // namespace

DiagnosticsViewModel::DiagnosticsViewModel(QObject* parent) : QObject(parent) {}

// Attaches at once; the QML-made constructor instead waits for `attach` to be called with its
// engine's container.
DiagnosticsViewModel::DiagnosticsViewModel(state::Container& container, QObject* parent)
    : DiagnosticsViewModel(parent) {
  attach(container);
}

void DiagnosticsViewModel::attach(state::Container& container) {
  container_ = &container;
  // The build facts are set once, at attach, because they do not change while the app runs.
  facts_.version = QString::fromLatin1(build::kAppVersion);
  facts_.buildNumber = QString::fromLatin1(build::kBuildNumber);
  facts_.platform = platformName();
  // Each change of playlists or settings rebuilds the whole page.
  playlistsSub_ = container.listen(playlistsProvider, [this] { rebuild(); });
  settingsSub_ = container.listen(settingsProvider, [this] { rebuild(); });
  // The connection handle is stored so the destructor can disconnect it.
  connectivity_ = connect(container.read(connectivityProvider).get(), &ConnectivityService::changed, this,
                          [this] { rebuild(); });
  // A language change rebuilds every row, because the rows hold localized text.
  connect(&L10n::instance(), &L10n::languageChanged, this, &DiagnosticsViewModel::rebuild);
  rebuild();
}

DiagnosticsViewModel::~DiagnosticsViewModel() { disconnect(connectivity_); }

QString DiagnosticsViewModel::versionText() const {
  // Before `attach` the version is empty, so an ellipsis is shown instead.
  if (facts_.version.isEmpty()) return QStringLiteral("…");
  return facts_.version + QLatin1Char('+') + facts_.buildNumber;
}

QString DiagnosticsViewModel::engineText() const {
  const AppLocalizations& l10n = L10n::current();
  return facts_.playerBackend == PlayerBackend::mpv ? l10n.playerEngineMpv() : l10n.playerEnginePlatform();
}

void DiagnosticsViewModel::rebuild() {
  const AppLocalizations& l10n = L10n::current();
  // `rebuild` needs `container_`, so it is only called after `attach` has set it.
  const auto& list = container_->read(playlistsProvider);
  // While the playlists have no value, the page shows no playlist rows.
  facts_.playlists = list.hasValue() ? list.value() : PlaylistList{};
  const AppSettings& settings = container_->read(settingsProvider);
  facts_.playerBackend = settings.playerBackend;
  facts_.appLanguage = settings.appLanguage;
  facts_.network = container_->read(connectivityProvider)->status();

  std::vector<OptionEntry> playlistRows;
  for (const Playlist& p : facts_.playlists) {
    const QString updated = p.lastUpdated ? pageTime(*p.lastUpdated) : l10n.never();
    OptionEntry row;
    row.label = QString::fromStdString(p.name);
    row.value = l10n.playlistSummary(int(p.liveCount), int(p.vodCount), int(p.seriesCount),
                                     playlistStateLabel(l10n, p, playlistHealthLabel(l10n, p.health))) +
                QLatin1Char('\n') + l10n.playlistUpdated(updated);
    // The health enum name picks the row's icon.
    row.icon = QString::fromUtf8(enumName(p.health).data());
    playlistRows.push_back(std::move(row));
  }
  playlists_.setEntries(std::move(playlistRows));

  const std::vector<LogEntry> log = AppLogger::instance().recentErrors();
  std::vector<OptionEntry> problemRows;
  // Walks the log from its end, so the newest entries come first, and stops at kShownProblems
  // rows.
  for (auto it = log.rbegin(); it != log.rend() && int(problemRows.size()) < kShownProblems; ++it) {
    if (it->level != LogLevel::warning && it->level != LogLevel::error) continue;
    OptionEntry row;
    row.label = it->tag + QStringLiteral(": ") + it->message;
    row.value = pageTime(it->time);
    row.icon = it->level == LogLevel::error ? QStringLiteral("error") : QStringLiteral("warning");
    problemRows.push_back(std::move(row));
  }
  problems_.setEntries(std::move(problemRows));
  // One signal covers every property of the page.
  emit changed();
}

// Playlist, settings and network facts are those of the last rebuild; the log is read fresh on
// each call.
QString DiagnosticsViewModel::report() const {
  return buildDiagnosticsReport(facts_, AppLogger::instance().recentErrors());
}

void DiagnosticsViewModel::copy() {
  // `copied` is emitted even when no clipboard is available.
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(report());
  emit copied();
}

}  // namespace kelv
