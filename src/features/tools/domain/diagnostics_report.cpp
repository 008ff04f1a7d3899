/*
 * Turns a `DiagnosticsFacts` snapshot and a log list into the plain-text support report, one fact
 * per line. The header gives version and build, then platform, player, language and network. Each
 * playlist follows with its counts, health, last update and any lists that were not updated. The
 * report ends with the warning and error entries of the log, in the order the log gives them.
 * User-entered playlist names pass through `oneLine` first.
 */
#include "features/tools/domain/diagnostics_report.h"

#include <QDateTime>
#include <QSysInfo>

namespace kelv {

namespace {

// Uses the view's explicit length and does not rely on a terminating null.
QString nameOf(std::string_view name) { return QString::fromUtf8(name.data(), qsizetype(name.size())); }

// A name is user text: it must not break the report's line structure.
QString oneLine(const std::string& text) {
  // The logger's sanitizer is applied before line breaks are replaced.
  QString line = AppLogger::sanitize(QString::fromStdString(text));
  // Carriage returns and line feeds become spaces, so one playlist always takes exactly one report
  // line.
  line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return line;
}

}  // namespace

QString utcTimeText(UtcTime time) {
  // The clock's count is read as milliseconds since the epoch and shown in UTC.
  const auto utc = QDateTime::fromMSecsSinceEpoch(time.time_since_epoch().count(), Qt::UTC);
  // The trailing 'Z' marks the time as UTC.
  return utc.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('Z');
}

QString platformName() {
#if defined(Q_OS_WIN)
  return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
  return QStringLiteral("macos");
#elif defined(Q_OS_LINUX)
  return QStringLiteral("linux");
#else
  // On any other platform, the lower-cased kernel type is used.
  return QSysInfo::kernelType().toLower();
#endif
}

QString buildDiagnosticsReport(const DiagnosticsFacts& facts, const std::vector<LogEntry>& log) {
  QString out;
  const auto line = [&out](const QString& text) { out += text + QLatin1Char('\n'); };
  line(QStringLiteral("Kelv IPTV ") + facts.version + QLatin1Char('+') + facts.buildNumber);
  line(QStringLiteral("Platform: ") + facts.platform);
  line(QStringLiteral("Player: ") + nameOf(enumName(facts.playerBackend)));
  line(QStringLiteral("Language: ") + nameOf(appLanguageName(facts.appLanguage)));
  line(QStringLiteral("Network: ") +
       (facts.network == NetworkStatus::online ? QStringLiteral("online") : QStringLiteral("offline")));
  line(QStringLiteral("Playlists:"));
  for (const Playlist& p : facts.playlists) {
    QStringList notUpdated;
    // Collects the enum names of this playlist's lists that were not updated.
    for (const OptionalPanelList list : p.notUpdated) notUpdated << nameOf(enumName(list));
    line(QStringLiteral("  - %1: %2, %3 live / %4 vod / %5 series, updated %6")
             .arg(oneLine(p.name), nameOf(enumName(p.health)), QString::number(p.liveCount),
                  QString::number(p.vodCount), QString::number(p.seriesCount),
                  p.lastUpdated ? utcTimeText(*p.lastUpdated) : QStringLiteral("never")) +
         (notUpdated.isEmpty() ? QString() : QStringLiteral(", not updated: ") + notUpdated.join(u", ")));
  }
  line(QStringLiteral("Recent warnings/errors:"));
  QStringList problems;
  for (const LogEntry& entry : log) {
    // Entries of any other level are left out of the report.
    if (entry.level == LogLevel::warning || entry.level == LogLevel::error)
      problems << QStringLiteral("  ") + entry.toString();
  }
  // With no warnings or errors, an empty line still follows the heading.
  line(problems.join(QLatin1Char('\n')));
  return out;
}

}  // namespace kelv
